/*
 * Walks a loaded package and builds one ordered JSON object in which file contents appear as
 * lengths and SHA-256 hashes. Package handles the root and calls Form for each form; both pass
 * protected data through helpers that decrypt or inflate it first. A failure does not stop the
 * walk: the field's path goes to the caller's `problems` and its hash becomes null. Members come
 * out in the order they are listed here, so moving a line changes the output.
 */
#include "tools/pack/package_dump.h"

#include <openssl/evp.h>

#include "package/embedded_content.h"
#include "package/movie_protection.h"
#include "package/value_cipher.h"
#include "support/text_conversion.h"
#include "tools/pack/manifest_json.h"

namespace parlo::pack {
namespace {

using Dump = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// Gives 64 lower-case hex digits, high half of each byte first: 0xA5 becomes "a5".
std::string Sha256(const Bytes& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

// Serves one dump. It keeps a reference to the caller's problem list, which must outlive it, and
// decrypts each shown value with the same key.
class Dumper {
 public:
  Dumper(bool showSecrets, std::vector<std::string>& problems) : secrets_(showSecrets), problems_(problems) {}

  static std::string Text(const std::u16string& t) { return Utf16ToUtf8(t); }

  // `plain` is the content with its protection removed; none when that failed.
  Dump Content(std::size_t storedLength, const std::optional<Bytes>& plain, const std::string& where) {
    // The stored length is passed separately because a missing `plain` alone could not tell an
    // empty field from a failed one. Nothing stored gives null without a problem being noted.
    if (storedLength == 0) return nullptr;
    if (!plain) {
      // On this path "length" counts the stored bytes, while on success it counts the plain ones.
      // An encrypted movie of 300 bytes held in 640 shows 300 when it decrypts and 640 when it
      // does not.
      problems_.push_back(where + ": stored bytes cannot be taken out");
      return Dump{{"length", storedLength}, {"sha256", nullptr}};
    }
    if (plain->empty()) return nullptr;
    return Dump{{"length", plain->size()}, {"sha256", Sha256(*plain)}};
  }
  // The parameter type is written with its namespace because inside this class the plain name Blob
  // means this method.
  Dump Blob(const parlo::Blob& b, const std::string& where) {
    return Content(b.bytes.size(), BlobContent(b), where);
  }
  // Both lengths are reported as the package holds them, even when inflating fails, so a mismatch
  // can be seen in the dump.
  Dump Packed(const PackedBytes& p, ScrambleKind kind, const std::string& where) {
    if (p.stored.empty()) return nullptr;
    const auto plain = UnpackContent(p, kind);
    if (!plain) problems_.push_back(where + ": packed bytes do not inflate within their unpacked length");
    // Each arm is wrapped in Dump so that failure yields a JSON null; a bare nullptr beside a
    // std::string would be taken as a null character pointer.
    return Dump{{"storedLength", p.stored.size()},
                {"unpackedLength", p.unpackedLength},
                {"sha256", plain ? Dump(Sha256(*plain)) : Dump(nullptr)}};
  }
  // "length" is the size of the stored bytes, not of the text. Without secrets the "value" member
  // is left out altogether and nothing is decrypted.
  Dump Value(const ProtectedValue& v) {
    Dump d{{"kind", v.kind}, {"length", v.cipher.size()}};
    if (secrets_) d["value"] = Text(DecryptValue(v, valueKey_));
    return d;
  }
  Dump Values(const ProjectPackage::ValueMap& map) {
    // Starting from an explicit object makes an empty map print as {} and not as null.
    // AppendNewMember does not look for an existing key, so the names have to be distinct.
    Dump d = Dump::object();
    for (const auto& [name, value] : map) AppendNewMember(d, Text(name), Value(value));
    return d;
  }

  // Enumerated fields appear as their numbers: a shaped window shows "windowMode": 2. `where` is
  // the form's own path, so a failing movie in the first form is reported as "forms[0].movie". For
  // the movie key only its presence is shown.
  Dump Form(const FormDefinition& f, const std::string& where) {
    return Dump{
        {"recordVersion", f.recordVersion},
        {"name", Text(f.name)},
        {"centred", f.centred},
        {"x", f.x},
        {"y", f.y},
        {"sizeUnit", f.sizeUnit},
        {"width", f.width},
        {"height", f.height},
        {"windowMode", f.windowMode},
        {"styleIndex", f.styleIndex},
        {"maximizeBox", f.maximizeBox},
        {"minimizeBox", f.minimizeBox},
        {"systemMenu", f.systemMenu},
        {"initialState", f.initialState},
        {"scaleContent", f.scaleContent},
        {"keepAspect", f.keepAspect},
        {"visible", f.visible},
        {"topmost", f.topmost},
        {"reservedNumber1", f.reservedNumber1},
        {"reservedNumber2", f.reservedNumber2},
        {"alpha", f.alpha},
        {"reservedNumber3", f.reservedNumber3},
        {"fadeIn", f.fadeIn},
        {"fadeOut", f.fadeOut},
        {"reservedText", Text(f.reservedText)},
        {"escCloses", f.escCloses},
        {"altF4Closes", f.altF4Closes},
        {"movie", Content(f.movie.size(), MovieBytes(f), where + ".movie")},
        {"maskBitmap", Packed(f.maskBitmap, ScrambleKind::kMovie, where + ".maskBitmap")},
        {"backgroundColour", f.backgroundColour},
        {"titleBarHidden", f.titleBarHidden},
        {"leftButtonMode", f.leftButtonMode},
        {"middleButtonMode", f.middleButtonMode},
        {"rightButtonMode", f.rightButtonMode},
        {"title", Text(f.title)},
        {"positionUnit", f.positionUnit},
        {"previewMovie", Content(f.previewMovie.size(), PreviewMovieBytes(f), where + ".previewMovie")},
        {"configurationMovie",
         Content(f.configurationMovie.size(), ConfigurationMovieBytes(f), where + ".configurationMovie")},
        {"fixedMovieSize", f.fixedMovieSize},
        {"surroundColour", f.surroundColour},
        {"fixedWidth", f.fixedWidth},
        {"fixedHeight", f.fixedHeight},
        {"movieKey", !f.movieKey.empty()},
        {"movieVersion", f.movieVersion}};
  }

  Dump Package(const ProjectPackage& p) {
    // An explicit array, here and for the other lists, keeps an empty list as [] in the dump.
    Dump forms = Dump::array();
    for (std::size_t i = 0; i < p.forms().size(); ++i)
      forms.push_back(Form(p.forms()[i], "forms[" + std::to_string(i) + "]"));
    Dump modules = Dump::array();
    for (std::size_t i = 0; i < p.extensionModules().size(); ++i)
      modules.push_back(Blob(p.extensionModules()[i], "extensionModules[" + std::to_string(i) + "]"));
    Dump files = Dump::object();
    for (const auto& [name, blob] : p.embeddedFiles())
      AppendNewMember(files, Text(name), Blob(blob, "embeddedFiles." + Text(name)));
    Dump reservedList = Dump::array();
    for (const auto& v : p.reservedList()) reservedList.push_back(Value(v));
    Dump reservedTexts = Dump::array();
    for (const auto& t : p.reservedTexts()) reservedTexts.push_back(Text(t));
    // An empty password stays "" even when secrets are hidden, so "<hidden>" tells the reader that
    // one is set.
    const std::string password = p.password().empty() ? "" : secrets_ ? Text(p.password()) : "<hidden>";
    return Dump{{"formatVersion", p.formatVersion()},
                {"applicationType", p.applicationType()},
                {"title", Text(p.title())},
                {"reservedText1", Text(p.reservedText1())},
                {"trayIconAtStart", p.trayIconAtStart()},
                {"taskbarButton", p.taskbarButton()},
                {"splashEnabled", p.splashEnabled()},
                {"reservedText2", Text(p.reservedText2())},
                {"splashWidth", p.splashWidth()},
                {"splashHeight", p.splashHeight()},
                {"splashDuration", p.splashDuration()},
                {"forms", forms},
                {"extensionModules", modules},
                {"projectStrings", Values(p.projectStrings())},
                {"embeddedFiles", files},
                {"reservedList", reservedList},
                {"reservedNumbers", p.reservedNumbers()},
                {"reservedFlag1", p.reservedFlag1()},
                {"reservedText3", Text(p.reservedText3())},
                {"passwordRequired", p.passwordRequired()},
                {"reservedNumber5", p.reservedNumber5()},
                {"splashImage", Packed(p.splashImage(), ScrambleKind::kSplash, "splashImage")},
                {"password", password},
                {"trayIconImage", Packed(p.trayIconImage(), ScrambleKind::kIcon, "trayIconImage")},
                {"projectVariables", Values(p.projectVariables())},
                {"reservedTexts", reservedTexts},
                {"reservedFlag2", p.reservedFlag2()}};
  }

 private:
  bool secrets_;
  std::vector<std::string>& problems_;
  // Default-constructed, as is the key in the package writer's Sink.
  ValueCipherKey valueKey_;
};

}  // namespace

// The temporary Dumper lives until the call ends, and the returned JSON holds no reference to it.
nlohmann::ordered_json DumpPackage(const ProjectPackage& package, bool showSecrets,
                                   std::vector<std::string>& problems) {
  return Dumper(showSecrets, problems).Package(package);
}

}  // namespace parlo::pack
