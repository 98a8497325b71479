// Every field of a manifest, written at every format and record version, reads back through the
// runtime's reader as the manifest says; fields the version does not carry read as the reader's
// defaults. The versions and defaults below are the package JSON contract's, written down here
// independently of the packer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <span>

#include "package/project_package.h"
#include "package/scramble.h"
#include "tools/pack/manifest_export.h"
#include "tools/pack/manifest_keys.h"
#include "tools/pack/tests/pack_test_support.h"

namespace parlo::pack::testing {
namespace {

using Dump = nlohmann::ordered_json;

// One key of the contract: the first version that carries it, and what the dump shows when an
// older version is read. For root keys the version is formatVersion, for form keys recordVersion.
struct Key {
  const char* name;
  int from;
  Dump readerDefault;
};

// Expected walks this table to build the whole dump, so a key the dump shows but the table lacks
// appears as a difference. The schema test compares the same names. The null default of
// formatVersion is a filler that Expected replaces with the version under test.
const std::vector<Key> kRootKeys = {{"formatVersion", 1, nullptr},
                                    {"applicationType", 1, 0},
                                    {"title", 1, ""},
                                    {"reservedText1", 1, ""},
                                    {"trayIconAtStart", 1, false},
                                    {"taskbarButton", 1, false},
                                    {"splashEnabled", 1, false},
                                    {"reservedText2", 1, ""},
                                    {"splashWidth", 1, 0},
                                    {"splashHeight", 1, 0},
                                    {"splashDuration", 1, 0},
                                    {"forms", 1, Dump::array()},
                                    {"extensionModules", 2, Dump::array()},
                                    {"projectStrings", 3, Dump::object()},
                                    {"embeddedFiles", 4, Dump::object()},
                                    {"reservedList", 5, Dump::array()},
                                    {"reservedNumbers", 5, Dump::array({0, 0, 0, 0})},
                                    {"reservedFlag1", 5, false},
                                    {"reservedText3", 5, ""},
                                    {"passwordRequired", 5, false},
                                    {"reservedNumber5", 5, 0},
                                    {"splashImage", 6, nullptr},
                                    {"password", 7, ""},
                                    {"trayIconImage", 8, nullptr},
                                    {"projectVariables", 9, Dump::object()},
                                    {"reservedTexts", 10, Dump::array({"", "", "", "", "", "", ""})},
                                    {"reservedFlag2", 11, false}};

// The defaults here are not all zero or empty: with recordVersion 5 a form's title reads as
// "form", and with recordVersion 3 titleBarHidden reads as true.
const std::vector<Key> kFormKeys = {{"recordVersion", 1, nullptr},
                                    {"name", 1, ""},
                                    {"centred", 1, false},
                                    {"x", 1, 0},
                                    {"y", 1, 0},
                                    {"sizeUnit", 1, 0},
                                    {"width", 1, 0},
                                    {"height", 1, 0},
                                    {"windowMode", 1, 0},
                                    {"styleIndex", 1, 0},
                                    {"maximizeBox", 1, false},
                                    {"minimizeBox", 1, false},
                                    {"systemMenu", 1, false},
                                    {"initialState", 1, 0},
                                    {"scaleContent", 1, false},
                                    {"keepAspect", 1, false},
                                    {"visible", 1, false},
                                    {"topmost", 1, false},
                                    {"reservedNumber1", 1, 0},
                                    {"reservedNumber2", 1, 0},
                                    {"alpha", 1, 0},
                                    {"reservedNumber3", 1, 0},
                                    {"fadeIn", 1, 0},
                                    {"fadeOut", 1, 0},
                                    {"reservedText", 1, ""},
                                    {"escCloses", 1, false},
                                    {"altF4Closes", 1, false},
                                    {"movie", 1, nullptr},
                                    {"maskBitmap", 2, nullptr},
                                    {"backgroundColour", 3, 0},
                                    {"titleBarHidden", 4, true},
                                    {"leftButtonMode", 5, 0},
                                    {"middleButtonMode", 5, 0},
                                    {"rightButtonMode", 5, 0},
                                    {"title", 6, "form"},
                                    {"positionUnit", 7, 0},
                                    {"previewMovie", 8, nullptr},
                                    {"configurationMovie", 8, nullptr},
                                    {"fixedMovieSize", 9, false},
                                    {"surroundColour", 9, 0},
                                    {"fixedWidth", 10, 0},
                                    {"fixedHeight", 10, 0},
                                    {"movieKey", 11, false},
                                    {"movieVersion", 12, 0}};

// The fixture files and what the dump must say about each.
struct Fixtures {
  // The header's version byte is 9 while FormValues asks for movieVersion 14, so the round trip
  // shows that a version given in the manifest wins over the header.
  Bytes movie = [] {
    Bytes m = Pseudo(700, 1);  // several chunks when encrypted
    m[0] = 'F', m[1] = 'W', m[2] = 'S', m[3] = 9;
    return m;
  }();
  // Each pseudo-random file has its own seed, so two files swapped by the packer or the reader
  // would show up as different hashes. The splash image is one repeated byte, which gives zlib a
  // very compressible input beside the others.
  Bytes preview = Pseudo(33, 2), configuration = Pseudo(34, 3), mask = Pseudo(400, 4),
        splash = Bytes(3000, 'S'), icon = Pseudo(90, 6), moduleA = Pseudo(10, 7), moduleB = Pseudo(1, 8),
        fileA = Pseudo(64, 9), fileB = Pseudo(5, 10);

  // The file names must match those in FormValues and RootValues, and the files must exist before
  // WritePackage runs. The object keeps the bytes as well, because the expected lengths and hashes
  // are computed from them.
  explicit Fixtures(const Scratch& s) {
    s.Write("movie.swf", movie), s.Write("preview.swf", preview), s.Write("config.swf", configuration);
    s.Write("mask.bmp", mask), s.Write("splash.bmp", splash), s.Write("icon.ico", icon);
    s.Write("a.qdd", moduleA), s.Write("b.qdd", moduleB), s.Write("a.dat", fileA), s.Write("b.dat", fileB);
  }
};

Dump Content(const Bytes& b) { return Dump{{"length", b.size()}, {"sha256", Sha256Hex(b)}}; }

// Each UTF-16 unit takes two bytes, two more are added, and the sum is rounded up to a multiple of
// 8. "two" gives 6 + 2 = 8 and stays 8; "open" gives 8 + 2 = 10 and becomes 16. An empty text has
// length 0, not 8.
std::size_t CipherLength(const std::u16string& text) {
  return text.empty() ? 0 : (2 * text.size() + 2 + 7) / 8 * 8;
}

// The same text is passed twice because the length counts UTF-16 units while the dump shows UTF-8:
// an accented e is one unit but two bytes. Kind 1 is a value given as a bare string, kind 0 one
// given as {"plain": ...}; the length is worked out the same way for both.
Dump Value(int kind, const std::u16string& text, const std::string& utf8) {
  return Dump{{"kind", kind}, {"length", CipherLength(text)}, {"value", utf8}};
}

// A form and the root, each field set to a value different from both defaults, with what the
// dump must show for it.
struct FieldValue {
  // The manifest side and the dump side differ wherever the packer translates: a word becomes its
  // number, a file name becomes the length and hash of the file, and a flag given as 1 becomes
  // true.
  const char* key;
  Json manifest;
  Dump dump;
};

// Words stand for their position in the packer's list: "sizeabletool" is the fourth style, hence
// 3. The expected movie content does not depend on movieKey, since the dump has to show the
// decrypted movie either way.
std::vector<FieldValue> FormValues(const Fixtures& f, bool movieKey) {
  return {{"name", "Main \u00e9", "Main \u00e9"},
          {"centred", true, true},
          {"x", -12, -12},
          {"y", 34, 34},
          {"sizeUnit", "pixels", 0},
          {"width", 640, 640},
          {"height", 480, 480},
          {"windowMode", "translucent", 1},
          {"styleIndex", "sizeabletool", 3},
          {"maximizeBox", true, true},
          {"minimizeBox", 1, true},
          {"systemMenu", true, true},
          {"initialState", "maximized", 2},
          {"scaleContent", false, false},
          {"keepAspect", false, false},
          {"visible", false, false},
          {"topmost", true, true},
          {"reservedNumber1", 7, 7},
          {"reservedNumber2", -8, -8},
          {"alpha", 200, 200},
          {"reservedNumber3", 9, 9},
          {"fadeIn", 1, 1},
          {"fadeOut", 1, 1},
          {"reservedText", "rt", "rt"},
          {"escCloses", true, true},
          {"altF4Closes", false, false},
          {"movie", "movie.swf", Content(f.movie)},
          {"maskBitmap", "mask.bmp", Dump{{"unpackedLength", f.mask.size()}, {"sha256", Sha256Hex(f.mask)}}},
          {"backgroundColour", "#10A0FF", 0x10A0FF},
          {"titleBarHidden", false, false},
          {"leftButtonMode", "drag", 2},
          {"middleButtonMode", "ignore", 1},
          {"rightButtonMode", 2, 2},
          {"title", "", ""},
          {"positionUnit", "percent", 1},
          {"previewMovie", "preview.swf", Content(f.preview)},
          {"configurationMovie", "config.swf", Content(f.configuration)},
          {"fixedMovieSize", true, true},
          {"surroundColour", 0x123456, 0x123456},
          {"fixedWidth", 320, 320},
          {"fixedHeight", 240, 240},
          {"movieKey", movieKey, movieKey},
          {"movieVersion", 14, 14}};
}

// The values include the edge cases a package may hold: an empty name, a null file, a null module,
// an empty plain text with length 0, and the largest signed 32-bit number. There is no entry for
// "forms", because its content follows the record version and ExpectRoundTrip adds it.
std::vector<FieldValue> RootValues(const Fixtures& f) {
  return {
      {"applicationType", "kiosk", 2},
      {"title", "Proj \u20ac", "Proj \u20ac"},
      {"reservedText1", "r1", "r1"},
      {"trayIconAtStart", true, true},
      {"taskbarButton", 1, true},
      {"splashEnabled", true, true},
      {"reservedText2", "r2", "r2"},
      {"splashWidth", 300, 300},
      {"splashHeight", 200, 200},
      {"splashDuration", 2500, 2500},
      {"extensionModules", Json::array({"a.qdd", "b.qdd", nullptr}),
       Dump::array({Content(f.moduleA), Content(f.moduleB), nullptr})},
      {"projectStrings", Json{{"key", "s\u00e9cret"}, {"Alpha", Json{{"plain", "open"}}}, {"", "empty name"}},
       Dump{{"", Value(1, u"empty name", "empty name")},
            {"Alpha", Value(0, u"open", "open")},
            {"key", Value(1, u"s\u00e9cret", "s\u00e9cret")}}},
      {"embeddedFiles", Json{{"b.dat", "b.dat"}, {"A.dat", "a.dat"}, {"none", nullptr}},
       Dump{{"A.dat", Content(f.fileA)}, {"b.dat", Content(f.fileB)}, {"none", nullptr}}},
      {"reservedList", Json::array({"x", Json{{"plain", "yz"}}}),
       Dump::array({Value(1, u"x", "x"), Value(0, u"yz", "yz")})},
      {"reservedNumbers", Json::array({1, -2, 3, 2147483647}), Dump::array({1, -2, 3, 2147483647})},
      {"reservedFlag1", true, true},
      {"reservedText3", "r3", "r3"},
      {"passwordRequired", true, true},
      {"reservedNumber5", 55, 55},
      {"splashImage", "splash.bmp",
       Dump{{"unpackedLength", f.splash.size()}, {"sha256", Sha256Hex(f.splash)}}},
      {"password", "Pa55 w\u00f6rd", "Pa55 w\u00f6rd"},
      {"trayIconImage", "icon.ico", Dump{{"unpackedLength", f.icon.size()}, {"sha256", Sha256Hex(f.icon)}}},
      {"projectVariables", Json{{"v2", "two"}, {"v1", Json{{"plain", ""}}}},
       Dump{{"v1", Value(0, u"", "")}, {"v2", Value(1, u"two", "two")}}},
      {"reservedTexts", Json::array({"a", "b", "c", "d", "e", "f", "\u00e9"}),
       Dump::array({"a", "b", "c", "d", "e", "f", "\u00e9"})},
      {"reservedFlag2", true, true}};
}

// Packed fields: the stored length depends on zlib, so only its presence is compared.
void DropStoredLength(Dump& d) {
  // A field its version does not carry is null, such as maskBitmap at recordVersion 1, and is left
  // as it is. Otherwise the length is erased from the caller's dump, since the expected one has no
  // such member and the comparison would report it.
  if (d.is_object() && d.contains("storedLength")) {
    EXPECT_GT(d["storedLength"].get<int>(), 0);
    d.erase("storedLength");
  }
}

// Builds the dump the reader should give at one version. At formatVersion 6 the password is
// expected as "", its default; from 7 on it is the value from RootValues.
Dump Expected(const std::vector<Key>& keys, const std::vector<FieldValue>& values, int version,
              const char* versionKey) {
  Dump out;
  for (const auto& k : keys) {
    // Both names are C strings, so one side is made a std::string; a bare == would compare
    // addresses instead of characters.
    if (k.name == std::string(versionKey)) {
      out[k.name] = version;
      continue;
    }
    // The default goes in first and is replaced only when the version carries the key and a value
    // is listed. "forms" has no listed value, so it stays an empty array until ExpectRoundTrip
    // sets it.
    out[k.name] = k.readerDefault;
    if (version < k.from) continue;
    for (const auto& v : values)
      if (v.key == std::string(k.name)) out[k.name] = v.dump;
  }
  return out;
}

// Keys newer than the version have to be left out, not merely expected as defaults: the packer
// refuses, for example, a password at formatVersion 6 with an error.
Json ManifestFor(const std::vector<Key>& keys, const std::vector<FieldValue>& values, int version,
                 const char* versionKey) {
  Json out;
  out[versionKey] = version;
  // A value whose key is not in the table is dropped here, and Expected ignores it too, so the
  // names in the two lists have to match exactly.
  for (const auto& v : values) {
    for (const auto& k : keys)
      if (k.name == std::string(v.key) && version >= k.from) out[v.key] = v.manifest;
  }
  return out;
}

// Puts the magic directly before the package bytes, with nothing in front of it, whereas
// BuildAndDump starts its file with "MZ"; so the reader is tried with the package at two offsets.
// A failed load is reported but does not stop the caller, because ASSERT macros cannot be used in
// a function that returns a value.
ProjectPackage Load(const WrittenPackage& written, const fs::path& file) {
  const auto magic = PackageMagic();
  Bytes bytes(magic.begin(), magic.end());
  bytes.insert(bytes.end(), written.bytes.begin(), written.bytes.end());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // LoadFromFile opens the same file.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ProjectPackage package;
  EXPECT_TRUE(package.LoadFromFile(file.u16string())) << package.loadError();
  return package;
}

// The manifest that inspect --manifest writes builds a package with the same dump.
void ExpectExportRebuilds(const Json& manifest, const Scratch& scratch) {
  const auto quiet = [](const std::string&) {};
  // The first package is the reference: it is exported to a manifest, the export is packed again,
  // and the dumps of the two packages are compared.
  const ProjectPackage first =
      Load(WritePackage(manifest, scratch.dir(), quiet), scratch.dir() / "first.bin");
  // The export gets a folder of its own, and the second WritePackage resolves relative names
  // against that folder, so a relative name cannot reach the original fixtures by accident.
  const fs::path exported = scratch.dir() / "export" / "again.json";
  fs::create_directories(exported.parent_path());
  std::string problem;
  ASSERT_TRUE(ExportManifest(first, exported, problem)) << problem;
  std::ifstream in(exported);
  const Json again = Json::parse(in);
  // This is the placeholder a dump prints in place of a secret. In an exported manifest it would
  // be packed as if it were the real password or string.
  EXPECT_EQ(again.dump().find("<hidden>"), std::string::npos);
  const ProjectPackage second =
      Load(WritePackage(again, exported.parent_path(), quiet), scratch.dir() / "second.bin");
  std::vector<std::string> problems;
  // Secrets are shown in both dumps so that their values are compared too. A movie key appears
  // only as a boolean, so the dumps compare whether a form is keyed and what its movie decrypts
  // to, not the key itself.
  const Dump differences =
      Dump::diff(DumpPackage(first, true, problems), DumpPackage(second, true, problems));
  EXPECT_TRUE(differences.empty()) << differences.dump(1) << "\n" << again.dump(1);
  EXPECT_TRUE(problems.empty());
}

// Checks one pair of versions in two ways: the dump of the built package against the tables, then
// the exported manifest against the package it came from.
void ExpectRoundTrip(int formatVersion, int recordVersion) {
  SCOPED_TRACE("formatVersion " + std::to_string(formatVersion) + ", recordVersion " +
               std::to_string(recordVersion));
  // Scratch names its folder after the running test and empties it first. Successive calls within
  // one test therefore reuse the same path, which works because each Scratch is gone before the
  // next one is made.
  Scratch scratch;
  const Fixtures fixtures(scratch);
  // Two forms: one with a movie key (where the record carries one), one without.
  std::vector<FieldValue> keyed = FormValues(fixtures, recordVersion >= 11);
  // Holds the same movie without a key, so one package contains the encrypted and the unencrypted
  // storage of the same file, and both must read back with the same length and hash.
  std::vector<FieldValue> plain = FormValues(fixtures, false);
  Json manifest = ManifestFor(kRootKeys, RootValues(fixtures), formatVersion, "formatVersion");
  // Set apart from the root values because the forms follow recordVersion while the rest of the
  // manifest follows formatVersion.
  manifest["forms"] = Json::array({ManifestFor(kFormKeys, keyed, recordVersion, "recordVersion"),
                                   ManifestFor(kFormKeys, plain, recordVersion, "recordVersion")});
  Dump expected = Expected(kRootKeys, RootValues(fixtures), formatVersion, "formatVersion");
  expected["forms"] = Dump::array({Expected(kFormKeys, keyed, recordVersion, "recordVersion"),
                                   Expected(kFormKeys, plain, recordVersion, "recordVersion")});

  Dump actual = BuildAndDump(manifest, scratch);
  // At formatVersion 5, for example, both images are null and pass through unchanged.
  for (auto* d : {&actual["splashImage"], &actual["trayIconImage"]}) DropStoredLength(*d);
  for (auto& form : actual["forms"]) DropStoredLength(form["maskBitmap"]);
  // The result is a JSON Patch, empty when the two agree. On failure it lists the steps that would
  // turn the expected dump into the actual one.
  const Dump differences = Dump::diff(expected, actual);
  EXPECT_TRUE(differences.empty()) << differences.dump(1);
  ExpectExportRebuilds(manifest, scratch);
}

TEST(RoundTrip, EveryFieldAtEveryFormatVersion) {
  // One version moves while the other stays at its newest, so with 11 format and 12 record
  // versions the two tests cover 23 pairs instead of all 132.
  for (int v = 1; v <= kNewestFormatVersion; ++v) ExpectRoundTrip(v, kNewestRecordVersion);
}

TEST(RoundTrip, EveryFieldAtEveryRecordVersion) {
  // Below recordVersion 11 ExpectRoundTrip expects no movie key, so both forms are then plain.
  for (int r = 1; r <= kNewestRecordVersion; ++r) ExpectRoundTrip(kNewestFormatVersion, r);
}

TEST(RoundTrip, OmittedKeysGetThePackersDefaults) {
  Scratch scratch;
  // The header gives version 10, yet movieVersion is expected to be 0 below: without a movie key
  // the packer does not copy the version into the record.
  scratch.Write("m.swf", {'F', 'W', 'S', 10, 8, 0, 0, 0});
  const Dump d = BuildAndDump(
      Json{{"title", "T"}, {"forms", Json::array({Json{{"movie", "m.swf"}}, Json::object()})}}, scratch);
  EXPECT_EQ(Field(d, "/formatVersion"), 11);
  EXPECT_EQ(Field(d, "/applicationType"), 1);
  // Unnamed forms are numbered from 1, so the form at index 1 is "form2"; the first one is called
  // "main" instead of "form1".
  EXPECT_EQ(Field(d, "/forms/1/name"), "form2");
  const Dump& main = Field(d, "/forms/0");
  EXPECT_EQ(Field(main, "/recordVersion"), 12);
  EXPECT_EQ(Field(main, "/name"), "main");
  // The form gives no title of its own and takes the project's.
  EXPECT_EQ(Field(main, "/title"), "T");
  // A visible, borderless form covering the screen and scaling its movie.
  for (const char* on : {"/visible", "/scaleContent", "/keepAspect", "/titleBarHidden", "/altF4Closes"})
    EXPECT_EQ(Field(main, on), true) << on;
  // Unit 0 is pixels, so unit 1 is what makes 100 by 100 mean the whole screen. Style 5 is the
  // last of the packer's six style words, "noborder".
  EXPECT_EQ(Field(main, "/sizeUnit"), 1);
  EXPECT_EQ(Field(main, "/width"), 100);
  EXPECT_EQ(Field(main, "/height"), 100);
  EXPECT_EQ(Field(main, "/styleIndex"), 5);
  EXPECT_EQ(Field(main, "/alpha"), 255);
  EXPECT_EQ(Field(main, "/movieKey"), false);
  EXPECT_EQ(Field(main, "/movieVersion"), 0);
}

TEST(RoundTrip, MovieVersionComesFromTheHeaderWhenKeyed) {
  Scratch scratch;
  Bytes movie = Pseudo(300, 5);
  // The fourth byte is the version the packer has to pick up. Once the movie is encrypted, its
  // stored bytes no longer show that version, so the record has to carry it.
  movie[0] = 'C', movie[1] = 'W', movie[2] = 'S', movie[3] = 10;
  scratch.Write("m.swf", movie);
  const Dump d =
      BuildAndDump(Json{{"forms", Json::array({Json{{"movie", "m.swf"}, {"movieKey", true}}})}}, scratch);
  EXPECT_EQ(Field(d, "/forms/0/movieVersion"), 10);
  EXPECT_EQ(Field(d, "/forms/0/movieKey"), true);
  EXPECT_EQ(Field(d, "/forms/0/movie"), Content(movie));
}

// The reader sorts names itself; the package keeps the order the manifest gave them.
TEST(RoundTrip, NamesAreWrittenInTheManifestsOrder) {
  Scratch scratch;
  scratch.Write("z.bin", {1});
  scratch.Write("a.bin", {2});
  const Json manifest{{"projectStrings", Json{{"zeta", "1"}, {"alpha", "2"}}},
                      {"embeddedFiles", Json{{"zfile", "z.bin"}, {"afile", "a.bin"}}},
                      {"projectVariables", Json{{"zvar", "1"}, {"avar", Json{{"plain", "2"}}}}}};
  // The test searches the raw bytes because a dump is made from what the reader has already sorted
  // and cannot show the written order.
  const Bytes bytes = WritePackage(manifest, scratch.dir(), [](const std::string&) {}).bytes;
  // Finds where a name is stored by building its field: a four-byte length, low byte first, then
  // the scrambled text. For "zeta" that is 4, 0, 0, 0 and four scrambled bytes. Only the first
  // length byte is filled in, so names must stay below 256 bytes.
  auto at = [&](const std::string& name) {
    Bytes text(name.begin(), name.end());
    // Applied to plain text to get the stored form, which relies on the transform being its own
    // inverse.
    UnscrambleText(text);
    Bytes field = {static_cast<std::uint8_t>(name.size()), 0, 0, 0};
    field.insert(field.end(), text.begin(), text.end());
    const auto it = std::search(bytes.begin(), bytes.end(), field.begin(), field.end());
    EXPECT_NE(it, bytes.end()) << name;
    return it - bytes.begin();
  };
  // In each pair the name given first sorts last, so a packer that sorted names would fail all
  // three checks.
  EXPECT_LT(at("zeta"), at("alpha"));
  EXPECT_LT(at("zfile"), at("afile"));
  EXPECT_LT(at("zvar"), at("avar"));
}

TEST(Inspect, HidesSecretsUnlessAsked) {
  Scratch scratch;
  Bytes movie = Pseudo(200, 5);
  scratch.Write("m.swf", movie);
  // The variable is given as plain text on purpose: it has to be hidden as well, although it is
  // not encrypted in the package.
  const Json manifest{{"password", "hunter2"},
                      {"projectStrings", Json{{"s", "topsecret"}}},
                      {"projectVariables", Json{{"v", Json{{"plain", "alsosecret"}}}}},
                      {"forms", Json::array({Json{{"movie", "m.swf"}, {"movieKey", true}}})}};
  const std::string hidden = BuildAndDump(manifest, scratch, false).dump();
  for (const char* secret : {"hunter2", "topsecret", "alsosecret", "PRIVATE KEY"})
    EXPECT_EQ(hidden.find(secret), std::string::npos) << secret;
  // Shows that the password is still listed and masked; a dump that simply left it out would pass
  // the search above.
  EXPECT_NE(hidden.find("\"password\":\"<hidden>\""), std::string::npos);
  const std::string shown = BuildAndDump(manifest, scratch, true).dump();
  for (const char* secret : {"hunter2", "topsecret", "alsosecret"})
    EXPECT_NE(shown.find(secret), std::string::npos) << secret;
  // The key is searched for by the words of a PEM header and must be missing even when secrets are
  // asked for.
  EXPECT_EQ(shown.find("PRIVATE KEY"), std::string::npos);
}

// The editors' schema offers exactly the keys the packer takes.
TEST(Schema, ListsExactlyTheManifestKeys) {
  // The variable must name the root of the source tree. When it is unset the test fails instead of
  // being skipped.
  const char* source = std::getenv("PARLO_SOURCE");
  ASSERT_NE(source, nullptr);
  std::ifstream in(fs::path(source) / "docs" / "manifest.schema.json");
  const Json schema = Json::parse(in);
  auto names = [](const Json& properties) {
    std::set<std::string> out;
    for (const auto& [key, value] : properties.items()) out.insert(key);
    return out;
  };
  auto expected = [](const std::vector<Key>& keys) {
    std::set<std::string> out;
    for (const auto& k : keys) out.insert(k.name);
    return out;
  };
  std::set<std::string> root = expected(kRootKeys);
  // A manifest may use this key to name its schema for an editor. It has no row in kRootKeys
  // because it is not a field of the package.
  root.insert("$schema");
  EXPECT_EQ(names(Field(schema, "/properties")), root);
  EXPECT_EQ(names(Field(schema, "/definitions/form/properties")), expected(kFormKeys));
}

// The schema's integer ranges are the ones the packer enforces, flags included.
TEST(Schema, GivesThePackersRanges) {
  const char* source = std::getenv("PARLO_SOURCE");
  ASSERT_NE(source, nullptr);
  std::ifstream in(fs::path(source) / "docs" / "manifest.schema.json");
  const Json schema = Json::parse(in);
  // Walks the packer's own key tables, not the ones written down above, so a range changed in the
  // packer but not in the schema fails here.
  auto check = [](const Json& properties, std::span<const ManifestKey> keys) {
    for (const ManifestKey& key : keys) {
      const bool ranged = key.kind == KeyKind::kNumber || key.kind == KeyKind::kColour ||
                          key.kind == KeyKind::kVersion || key.kind == KeyKind::kFlag;
      if (!ranged) continue;
      // The schema has to offer flags as the integers 0 and 1 beside a boolean, so their range is
      // fixed here instead of being taken from the key.
      const Range range = key.kind == KeyKind::kFlag ? Range{0, 1} : key.range;
      ASSERT_TRUE(properties.contains(key.name)) << key.name;
      const Json& p = properties[key.name];
      // A key's integer form is either the property itself or one alternative under oneOf, next to
      // words, a colour text or a boolean. Both places are searched.
      std::vector<Json> integers;
      if (p.value("type", "") == "integer") integers.push_back(p);
      for (const Json& alternative : p.value("oneOf", Json::array()))
        if (alternative.value("type", "") == "integer") integers.push_back(alternative);
      // With none the range would go unchecked, and with two it would be unclear which one counts.
      // A failure leaves the lambda, so the remaining keys of that table are not checked.
      ASSERT_EQ(integers.size(), 1u) << key.name;
      // A bound the schema leaves out reads as null, which equals no number, so a missing minimum
      // or maximum fails too.
      EXPECT_EQ(integers[0].value("minimum", Json()), range.minimum) << key.name;
      EXPECT_EQ(integers[0].value("maximum", Json()), range.maximum) << key.name;
    }
  };
  check(schema["properties"], RootKeys());
  check(schema["definitions"]["form"]["properties"], FormKeys());
}

}  // namespace
}  // namespace parlo::pack::testing
