// The child records of a project package, as they are held in memory: still protected, their
// plain content obtained through the value cipher (protected values) or the embedded-content
// operations (blobs, packed fields).
#pragma once
#include <cstdint>
#include <vector>

namespace parlo {

// A named text kept encrypted in memory. `kind` is the stored kind (1: stored encrypted; any
// other: stored in plain and encrypted by the reader); `cipher` is a multiple of 8 bytes.
struct ProtectedValue {
  std::int32_t kind = 1;
  std::vector<std::uint8_t> cipher;
};

// An embedded file or extension module, stored with the file scramble.
struct Blob {
  std::vector<std::uint8_t> bytes;
};

// A scrambled, zlib-compressed field (splash image, tray icon image, mask bitmap) and the
// length it unpacks to. Empty `stored` means the field is absent.
struct PackedBytes {
  std::vector<std::uint8_t> stored;
  std::int32_t unpackedLength = 0;
};

}  // namespace parlo
