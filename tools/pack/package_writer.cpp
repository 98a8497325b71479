/*
 * Serialises a manifest into the byte stream of a package. WritePackage reads values through
 * ManifestObject, which takes the key table and the version, and appends them through one Sink;
 * WriteForm does the same for each form with that form's own record version. The stream carries no
 * field names, so the order of the writing calls is the format itself, and a call added, dropped
 * or moved shifts everything after it. Faults throw PackError and no package is returned, while
 * doubtful input only adds a warning.
 */
#include "tools/pack/package_writer.h"

#include <zlib.h>

#include <algorithm>

#include "package/form_definition.h"
#include "package/project_package.h"
#include "package/scramble.h"
#include "package/value_cipher.h"
#include "support/text_conversion.h"
#include "tools/pack/movie_encryption.h"
#include "tools/pack/pack_error.h"

namespace parlo::pack {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Progress = std::function<void(const std::string&)>;

// 8 MiB (8,388,608 bytes). From this size on a progress message is sent; the bytes written do not
// depend on it.
constexpr std::size_t kSlowBytes = 8u << 20;

std::u16string Wide(const std::string& utf8) {
  std::u16string out;
  // Manifest texts are well-formed: the JSON parser refuses ill-formed UTF-8.
  static_cast<void>(Utf8ToUtf16(utf8, out));
  return out;
}

// An append-only buffer with the encodings of the stream. Numbers take four bytes, and data of
// varying length follows its length, so a reader can find where each field ends.
class Sink {
 public:
  Bytes bytes;

  // Lowest byte first: 258 is written as 02 01 00 00. The cast to unsigned lets negative numbers
  // shift as plain bit patterns, so -1 becomes four FF bytes.
  void Int(std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  void Raw(const Bytes& b) {
    Int(static_cast<std::int32_t>(b.size()));
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  // Works on a copy, and the length is taken after the scramble step, so it counts stored bytes
  // and not characters.
  void Text(const std::string& utf8) {
    Bytes b(utf8.begin(), utf8.end());
    UnscrambleText(b);
    Raw(b);
  }
  // Takes the bytes by value because the scramble works in place and the caller's content must
  // stay as it was.
  void Scrambled(Bytes b, ScrambleKind kind) {
    UnscrambleBytes(b, kind);
    Raw(b);
  }
  // Absent content is written just like an empty file.
  void Blob(const std::optional<Bytes>& content) {
    Int(0);  // read and ignored by the runtime
    Scrambled(content.value_or(Bytes{}), ScrambleKind::kFile);
  }
  // Layout is packed length, plain length, then the packed bytes. Raw would put only one length in
  // front, so the parts are written separately.
  void Packed(const std::optional<Bytes>& plain, ScrambleKind kind, const std::string& path,
              const Progress& progress) {
    // Absent and empty content both become two zero lengths with no bytes; compressing an empty
    // input would still produce a few bytes.
    if (!plain || plain->empty()) {
      Int(0);
      Int(0);
      return;
    }
    if (plain->size() >= kSlowBytes) progress("compressing " + path);
    // Enters compress2 as the worst-case capacity and comes back as the real length.
    uLongf size = compressBound(static_cast<uLong>(plain->size()));
    Bytes packed(size);
    if (compress2(packed.data(), &size, plain->data(), static_cast<uLong>(plain->size()),
                  Z_BEST_COMPRESSION) != Z_OK)
      throw PackError(path, "cannot compress");
    // The unused tail has to go before the scramble and before the length is written.
    packed.resize(size);
    UnscrambleBytes(packed, kind);
    Int(static_cast<std::int32_t>(packed.size()));
    Int(static_cast<std::int32_t>(plain->size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
  }
  // A string is stored encrypted (kind 1); {"plain": text} is stored in plain (kind 0).
  void Value(const Json& v, const std::string& path) {
    // The string "abc" is stored as the number 1, then the length and bytes of its encrypted
    // UTF-16 form.
    if (v.is_string()) {
      Int(1);
      Raw(EncryptValue(Wide(ManifestObject::ToText(v, path)), valueKey_).cipher);
      return;
    }
    // Exactly one member is accepted, so {"plain": "a", "note": "b"} falls through to the error
    // and its extra key is not silently lost.
    if (v.is_object() && v.size() == 1 && v.contains("plain")) {
      Int(0);
      Text(ManifestObject::ToText(v["plain"], path + ".plain"));
      return;
    }
    throw PackError(path, std::string("expected a string or {\"plain\": string}, got ") + v.type_name());
  }

 private:
  ValueCipherKey valueKey_;
};

// A missing key yields an empty list, so callers can loop without a null test. The size check
// applies only to a list that is present: with exactSize 4 an explicit [] is refused, and an empty
// result therefore means that the key was absent.
const Json& ListOf(const Json* v, const std::string& path, std::size_t exactSize = 0) {
  // Static because a reference to it is returned.
  static const Json kEmpty = Json::array();
  if (!v) return kEmpty;
  if (!v->is_array()) throw PackError(path, std::string("expected a list, got ") + v->type_name());
  if (exactSize && v->size() != exactSize)
    throw PackError(path, "expected " + std::to_string(exactSize) + " elements");
  return *v;
}

const Json& MapOf(const Json* v, const std::string& path) {
  static const Json kEmpty = Json::object();
  if (!v) return kEmpty;
  if (!v->is_object())
    throw PackError(path, std::string("expected an object of names, got ") + v->type_name());
  return *v;
}

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The runtime cuts texts at a zero byte, so such a name would be stored as another name.
const std::string& MapName(const std::string& name, const std::string& mapPath) {
  // dump() shows the zero byte as an escape, so the message stays readable.
  if (name.find('\0') != std::string::npos)
    throw PackError(mapPath, "a name cannot hold a zero character: " + Json(name).dump());
  return name;
}

std::string Named(const std::string& path, const std::string& name) { return path + "." + name; }

// The packer writes any bytes it is given; a file that is plainly no movie is most likely the
// wrong file, so it is named, but the build goes on.
void CheckMovie(const std::optional<Bytes>& movie, const std::string& path,
                std::vector<std::string>& warnings) {
  // No movie at all is a valid choice and gives no warning.
  if (!movie || movie->empty()) return;
  static constexpr const char* kSignatures[] = {"FWS", "CWS", "ZWS"};
  // The length is tested first, so a file of one or two bytes is not read past its end.
  for (const char* signature : kSignatures)
    if (movie->size() >= 3 && std::equal(signature, signature + 3, movie->begin())) return;
  warnings.push_back(path + ": not a movie (no FWS, CWS or ZWS header); written as it is");
}

// Fields of record version 1 are written as they are read. Later ones are first read into locals,
// then written only if the version has them, so a wrong value in a late field is noticed even when
// it would not be stored.
void WriteForm(Sink& out, const Json& form, std::size_t index, const std::string& projectTitle,
               ManifestFiles& files, const Progress& progress, std::vector<std::string>& warnings) {
  const std::string path = Index("forms", index);
  const std::int32_t r = ReadVersion(form, path, FormKeys());
  ManifestObject f(form, path, r, FormKeys(), files);
  out.Int(r);
  // Unnamed forms are called "main", "form2", "form3" and so on, by position.
  out.Text(f.Text("name", index == 0 ? "main" : "form" + std::to_string(index + 1)));
  out.Int(f.Flag("centred", false));
  out.Int(f.Int("x", 0));
  out.Int(f.Int("y", 0));
  // The default unit is 1, percent, so the default width and height of 100 are percentages. A
  // manifest that switches to pixels without giving a size gets 100 by 100 pixels.
  out.Int(f.Int("sizeUnit", 1));
  out.Int(f.Int("width", 100));
  out.Int(f.Int("height", 100));
  out.Int(f.Int("windowMode", 0));
  out.Int(f.Int("styleIndex", 5));
  out.Int(f.Flag("maximizeBox", false));
  out.Int(f.Flag("minimizeBox", false));
  out.Int(f.Flag("systemMenu", false));
  out.Int(f.Int("initialState", 0));
  out.Int(f.Flag("scaleContent", true));
  out.Int(f.Flag("keepAspect", true));
  out.Int(f.Flag("visible", true));
  out.Int(f.Flag("topmost", false));
  out.Int(f.Int("reservedNumber1", 0));
  out.Int(f.Int("reservedNumber2", 0));
  out.Int(f.Int("alpha", 255));
  out.Int(f.Int("reservedNumber3", 0));
  out.Int(f.Int("fadeIn", 0));
  out.Int(f.Int("fadeOut", 0));
  out.Text(f.Text("reservedText", ""));
  out.Int(f.Flag("escCloses", false));
  out.Int(f.Flag("altF4Closes", true));

  // The movie is written after its key is known; every other field keeps stream order.
  const auto movie = f.File("movie");
  CheckMovie(movie, f.PathOf("movie"), warnings);
  const bool movieKey = f.Boolean("movieKey", false);
  // The lines below dereference `movie` whenever movieKey is set, and this check is what makes
  // that valid.
  if (movieKey && (!movie || movie->empty()))
    throw PackError(f.PathOf("movieKey"), "needs a movie to encrypt");
  // The byte after the three-letter signature is the movie's version: "CWS" followed by 0x09 gives
  // 9. It serves only as the default, so a movieVersion in the manifest wins. Without a key, or
  // with fewer than four bytes, the default is 0.
  const std::int32_t headerVersion = movieKey && movie->size() >= 4 ? (*movie)[3] : 0;
  const std::int32_t movieVersion = f.Int("movieVersion", headerVersion);
  // Stays empty when no key is wanted, and the key field below is then written with length zero.
  EncryptedMovie encrypted;
  if (movieKey) {
    progress("encrypting " + f.PathOf("movie"));
    encrypted = EncryptMovie(*movie);
    out.Raw(encrypted.stored);
  } else {
    out.Scrambled(movie.value_or(Bytes{}), ScrambleKind::kMovie);
  }

  const auto mask = f.File("maskBitmap");
  const std::int32_t background = f.Colour("backgroundColour", 0);
  const std::int32_t titleBarHidden = f.Flag("titleBarHidden", true);
  const std::int32_t buttons[3] = {f.Int("leftButtonMode", 0), f.Int("middleButtonMode", 0),
                                   f.Int("rightButtonMode", 0)};
  // A form without a title takes the project's.
  const std::string title = f.Text("title", projectTitle);
  const std::int32_t positionUnit = f.Int("positionUnit", 0);
  const auto preview = f.File("previewMovie");
  const auto configuration = f.File("configurationMovie");
  CheckMovie(preview, f.PathOf("previewMovie"), warnings);
  CheckMovie(configuration, f.PathOf("configurationMovie"), warnings);
  const std::int32_t fixedMovieSize = f.Flag("fixedMovieSize", false);
  const std::int32_t surround = f.Colour("surroundColour", 0);
  const std::int32_t fixedWidth = f.Int("fixedWidth", 0);
  const std::int32_t fixedHeight = f.Int("fixedHeight", 0);
  // Comes after the last key has been asked for and before the version-dependent fields are
  // written.
  f.Finish();

  // From here the record grows by version: one of version 5 ends after the three button modes, one
  // of version 6 adds the title.
  if (r >= 2) out.Packed(mask, ScrambleKind::kMovie, f.PathOf("maskBitmap"), progress);
  if (r >= 3) out.Int(background);
  if (r >= 4) out.Int(titleBarHidden);
  if (r >= 5)
    for (const auto b : buttons) out.Int(b);
  if (r >= 6) out.Text(title);
  if (r >= 7) out.Int(positionUnit);
  if (r >= 8) {
    // Both extra movies are only scrambled; movieKey affects the main movie alone.
    out.Scrambled(preview.value_or(Bytes{}), ScrambleKind::kMovie);
    out.Scrambled(configuration.value_or(Bytes{}), ScrambleKind::kMovie);
  }
  if (r >= 9) {
    out.Int(fixedMovieSize);
    out.Int(surround);
  }
  if (r >= 10) {
    out.Int(fixedWidth);
    out.Int(fixedHeight);
  }
  if (r >= 11) out.Raw(encrypted.scrambledKey);
  if (r >= 12) out.Int(movieVersion);
}

}  // namespace

WrittenPackage WritePackage(const Json& manifest, const std::filesystem::path& base,
                            const Progress& progress) {
  // Has to come first, as the ManifestObject below is built with the version.
  const std::int32_t v = ReadVersion(manifest, "", RootKeys());
  // Shared by the root and all forms, so its `read` member, moved into the result at the end,
  // covers both.
  ManifestFiles inputs{base, {}};
  ManifestObject m(manifest, "", v, RootKeys(), inputs);
  // For editors only: checked for its type, not stored.
  if (const auto schema = manifest.find("$schema"); schema != manifest.end() && !schema->is_string())
    throw PackError("$schema", "expected a string");
  // The key is not in the root table, so it is set aside explicitly.
  m.Ignore("$schema");
  std::vector<std::string> warnings;
  Sink out;
  out.Int(v);
  out.Int(m.Int("applicationType", 1));
  // Used three times: in the stream, as the default title of forms, and as UTF-16 in the result.
  const std::string title = m.Text("title", "Parlo screen saver");
  out.Text(title);
  out.Text(m.Text("reservedText1", ""));
  out.Int(m.Flag("trayIconAtStart", false));
  out.Int(m.Flag("taskbarButton", false));
  out.Int(m.Flag("splashEnabled", false));
  out.Text(m.Text("reservedText2", ""));
  out.Int(m.Int("splashWidth", 0));
  out.Int(m.Int("splashHeight", 0));
  out.Int(m.Int("splashDuration", 0));
  const Json& forms = ListOf(m.Member("forms"), "forms");
  // The count precedes the forms and is written even when it is 0.
  out.Int(static_cast<std::int32_t>(forms.size()));
  if (forms.empty())
    warnings.push_back("forms: the project has no forms; the runtime shows nothing and ends");
  for (std::size_t i = 0; i < forms.size(); ++i)
    WriteForm(out, forms[i], i, title, inputs, progress, warnings);

  // Later groups: read (and so checked) whatever the version, written only from their version on.
  const Json& modules = ListOf(m.Member("extensionModules"), "extensionModules");
  const Json& strings = MapOf(m.Member("projectStrings"), "projectStrings");
  const Json& files = MapOf(m.Member("embeddedFiles"), "embeddedFiles");
  const Json& reservedList = ListOf(m.Member("reservedList"), "reservedList");
  // Kept as a pointer so that ListOf can check the length, or stand in for a missing key, where
  // the numbers are written.
  const Json* reservedNumbers = m.Member("reservedNumbers");
  const std::int32_t reservedFlag1 = m.Flag("reservedFlag1", false);
  const std::string reservedText3 = m.Text("reservedText3", "");
  const std::int32_t passwordRequired = m.Flag("passwordRequired", false);
  const std::int32_t reservedNumber5 = m.Int("reservedNumber5", 0);
  const auto splash = m.File("splashImage");
  const std::string password = m.Text("password", "");
  const auto trayIcon = m.File("trayIconImage");
  const Json& variables = MapOf(m.Member("projectVariables"), "projectVariables");
  const Json* reservedTexts = m.Member("reservedTexts");
  const std::int32_t reservedFlag2 = m.Flag("reservedFlag2", false);
  m.Finish();

  if (v >= 2) {
    out.Int(static_cast<std::int32_t>(modules.size()));
    for (std::size_t i = 0; i < modules.size(); ++i)
      out.Blob(m.ToFile(modules[i], Index("extensionModules", i)));
  }
  // Writes the count, then each name directly followed by its value, in manifest order. An error
  // about a value carries the map's path and the name, such as "projectStrings.greeting".
  auto writeValues = [&](const Json& map, const std::string& path) {
    out.Int(static_cast<std::int32_t>(map.size()));
    for (const auto& [name, value] : map.items()) {
      out.Text(MapName(name, path));
      out.Value(value, Named(path, name));
    }
  };
  if (v >= 3) writeValues(strings, "projectStrings");
  if (v >= 4) {
    out.Int(static_cast<std::int32_t>(files.size()));
    for (const auto& [name, value] : files.items()) {
      const std::string path = Named("embeddedFiles", name);
      const auto content = m.ToFile(value, path);
      if (content && content->size() >= kSlowBytes) progress("adding " + path);
      // The error for a bad name cites the map's path and not the entry's, since the name itself
      // is at fault.
      out.Text(MapName(name, "embeddedFiles"));
      out.Blob(content);
    }
  }
  if (v >= 5) {
    out.Int(static_cast<std::int32_t>(reservedList.size()));
    for (std::size_t i = 0; i < reservedList.size(); ++i)
      out.Value(reservedList[i], Index("reservedList", i));
    // The stream holds no count for these numbers, so there must be four of them; a missing list
    // is written as four zeros.
    const Json& numbers = ListOf(reservedNumbers, "reservedNumbers", 4);
    for (std::size_t i = 0; i < 4; ++i)
      out.Int(numbers.empty() ? 0 : ManifestObject::ToInt32(numbers[i], Index("reservedNumbers", i)));
    out.Int(reservedFlag1);
    out.Text(reservedText3);
    out.Int(passwordRequired);
    out.Int(reservedNumber5);
  }
  if (v >= 6) out.Packed(splash, ScrambleKind::kSplash, "splashImage", progress);
  if (v >= 7) out.Text(password);
  if (v >= 8) out.Packed(trayIcon, ScrambleKind::kIcon, "trayIconImage", progress);
  if (v >= 9) writeValues(variables, "projectVariables");
  if (v >= 10) {
    // Seven texts without a count, on the same terms: a missing list becomes seven empty texts,
    // each still with its length.
    const Json& texts = ListOf(reservedTexts, "reservedTexts", 7);
    for (std::size_t i = 0; i < 7; ++i)
      out.Text(texts.empty() ? "" : ManifestObject::ToText(texts[i], Index("reservedTexts", i)));
  }
  if (v >= 11) out.Int(reservedFlag2);
  // Moving out the buffers is the last use of `out` and `inputs`; the title is converted here from
  // the text that was stored.
  return {std::move(out.bytes), Wide(title), std::move(warnings), std::move(inputs.read)};
}

}  // namespace parlo::pack
