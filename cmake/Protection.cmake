# Storage scramble constants and the value pass phrase, shared by the runtime and the package writer.
# Override any of them at configure time (-DPARLO_VALUE_PASSPHRASE=...) to get a matching pair of
# runtime and packer that reads only its own packages.
set(PARLO_SCRAMBLE_MULTIPLIER 0x9D CACHE STRING "Storage scramble multiplier (odd byte)")
set(PARLO_TEXT_ADDEND 0x3B CACHE STRING "Scramble addend for package texts")
set(PARLO_MOVIE_ADDEND 0x5A CACHE STRING "Scramble addend for movies and mask bitmaps")
set(PARLO_KEY_ADDEND 0x71 CACHE STRING "Scramble addend for movie keys")
set(PARLO_FILE_ADDEND 0x1F CACHE STRING "Scramble addend for embedded files and extension modules")
set(PARLO_SPLASH_ADDEND 0xC4 CACHE STRING "Scramble addend for the splash image")
set(PARLO_ICON_ADDEND 0xE6 CACHE STRING "Scramble addend for the tray icon image")
set(PARLO_VALUE_PASSPHRASE "Qv7mR2xLp9TnW4sKd" CACHE STRING "Pass phrase of the protected-value cipher (17 printable ASCII characters)")
