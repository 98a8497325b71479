/*
 * Turns a loaded package back into a manifest and the content files it names. ExportManifest
 * checks the target, then Exporter::Root walks the key tables, taking plain settings from
 * DumpPackage and the password, protected values, movies and files from the package itself.
 * Content is written to disk while the JSON is being built; the manifest goes last, once the files
 * it names exist.
 */
#include "tools/pack/manifest_export.h"

#include <cstdio>

#include "package/embedded_content.h"
#include "package/movie_protection.h"
#include "package/value_cipher.h"
#include "support/text_conversion.h"
#include "tools/pack/input_file.h"
#include "tools/pack/manifest.h"
#include "tools/pack/manifest_json.h"
#include "tools/pack/pack_error.h"
#include "tools/pack/package_dump.h"

namespace parlo::pack {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Holds the folder and name stem shared by the files of one export. Root is meant to be called for
// its side effect too: File writes content as the tree is built.
class Exporter {
 public:
  explicit Exporter(const fs::path& manifestPath)
      : folder_(manifestPath.parent_path()), stem_(manifestPath.stem().u8string()) {}

  Json Root(const ProjectPackage& p) {
    std::vector<std::string> problems;
    const Json dump = DumpPackage(p, false, problems);  // protected texts are taken below, once
    // A dump with problems stops the export before any file is written; only the first problem is
    // reported.
    if (!problems.empty()) throw PackError("", problems.front());
    Json out = Json::object();
    for (const ManifestKey& key : RootKeys()) {
      // Mirrors ManifestObject::Member, which refuses a key newer than the version being written.
      if (key.fromVersion > p.formatVersion()) continue;
      const std::string name = key.name;
      switch (key.kind) {
        case KeyKind::kForms: {
          Json forms = Json::array();
          // Form i of the package pairs with entry i of the dump; file names count from 1, so
          // index 0 gives `form1`.
          for (std::size_t i = 0; i < p.forms().size(); ++i)
            forms.push_back(Form(p.forms()[i], dump["forms"][i], "form" + std::to_string(i + 1)));
          out[name] = std::move(forms);
          break;
        }
        case KeyKind::kFileList: {
          Json modules = Json::array();
          for (std::size_t i = 0; i < p.extensionModules().size(); ++i)
            modules.push_back(
                File(BlobContent(p.extensionModules()[i]), "module" + std::to_string(i + 1) + ".qdd"));
          out[name] = std::move(modules);
          break;
        }
        case KeyKind::kFileMap: {
          Json files = Json::object();
          // The stored name stays the JSON key and the disk file gets a number, so a stored name
          // with separators in it does not become a path.
          std::size_t i = 0;
          for (const auto& [fileName, blob] : p.embeddedFiles())
            AppendNewMember(files, Utf16ToUtf8(fileName),
                            File(BlobContent(blob), "file" + std::to_string(++i) + ".bin"));
          out[name] = std::move(files);
          break;
        }
        case KeyKind::kValueMap: {
          Json values = Json::object();
          for (const auto& [valueName, value] :
               name == "projectStrings" ? p.projectStrings() : p.projectVariables())
            AppendNewMember(values, Utf16ToUtf8(valueName), Value(value));
          out[name] = std::move(values);
          break;
        }
        case KeyKind::kValueList: {
          Json values = Json::array();
          for (const auto& value : p.reservedList()) values.push_back(Value(value));
          out[name] = std::move(values);
          break;
        }
        case KeyKind::kPackedFile:
          out[name] = name == "splashImage" ? Packed(p.splashImage(), ScrambleKind::kSplash, "splash.bmp")
                                            : Packed(p.trayIconImage(), ScrambleKind::kIcon, "tray.ico");
          break;
        default:
          // The password comes from the package because the dump was made without secrets.
          out[name] = name == "password" ? Json(Utf16ToUtf8(p.password())) : Scalar(key, dump[name]);
      }
    }
    return out;
  }

 private:
  Json Form(const FormDefinition& f, const Json& dump, const std::string& prefix) {
    Json out = Json::object();
    for (const ManifestKey& key : FormKeys()) {
      // Each form is filtered by its own record version, not by the package's format version.
      if (key.fromVersion > f.recordVersion) continue;
      const std::string name = key.name;
      if (name == "movie")
        out[name] = File(MovieBytes(f), prefix + ".movie.swf");
      else if (name == "previewMovie")
        out[name] = File(PreviewMovieBytes(f), prefix + ".preview.swf");
      else if (name == "configurationMovie")
        out[name] = File(ConfigurationMovieBytes(f), prefix + ".configuration.swf");
      else if (name == "maskBitmap")
        out[name] = Packed(f.maskBitmap, ScrambleKind::kMovie, prefix + ".mask.bmp");
      else
        out[name] = Scalar(key, dump[name]);
    }
    return out;
  }

  // Numbers as their words where the key has one for them, colours as "#RRGGBB".
  static Json Scalar(const ManifestKey& key, const Json& value) {
    // The first word with this number wins; a number that has no word falls through to the colour
    // test.
    if (key.words) {
      for (const auto& [word, number] : *key.words)
        if (value == number) return word;
    }
    if (key.kind == KeyKind::kColour && value.is_number_integer()) {
      const auto colour = value.get<std::int64_t>();
      // ManifestObject::Colour takes exactly six digits, so a value beyond 24 bits or below zero
      // stays an integer. 255 becomes "#0000FF"; the 8 bytes hold '#', six digits and the
      // terminator.
      if (colour >= 0 && colour <= 0xFFFFFF) {
        char text[8];
        std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour));
        return text;
      }
    }
    return value;
  }

  Json Value(const ProtectedValue& value) {
    const std::string text = Utf16ToUtf8(DecryptValue(value, valueKey_));
    // Kind 1 becomes a bare string and other kinds an object with a "plain" member, which keeps
    // them distinguishable in the manifest.
    return value.kind == 1 ? Json(text) : Json{{"plain", text}};
  }

  // The content written beside the manifest; null for none.
  Json File(const std::optional<Bytes>& content, const std::string& suffix) {
    // No value means the bytes could not be unpacked, which is an error; an empty value means no
    // content and becomes null, which ManifestObject::ToFile reads as none.
    if (!content) throw PackError(suffix, "stored bytes cannot be taken out");
    if (content->empty()) return nullptr;
    const std::u8string name = stem_ + u8"." + std::u8string(suffix.begin(), suffix.end());
    std::string problem;
    if (!WriteOutputFile(folder_ / name, *content, problem))
      throw PackError((folder_ / name).string(), problem);
    // The bare name is enough, as file paths are resolved against the manifest's folder. Stem
    // `demo` and suffix `file1.bin` give `demo.file1.bin`.
    return std::string(name.begin(), name.end());
  }

  Json Packed(const PackedBytes& field, ScrambleKind kind, const std::string& suffix) {
    // Tested before unpacking, so that an empty field becomes null without going through
    // UnpackContent.
    return field.stored.empty() ? Json(nullptr) : File(UnpackContent(field, kind), suffix);
  }

  fs::path folder_;
  std::u8string stem_;
  ValueCipherKey valueKey_;
};

}  // namespace

bool ExportManifest(const ProjectPackage& package, const fs::path& manifestPath, std::string& problem) {
  // Checked up front, since WriteOutputFile would refuse the target only after Root had written
  // the content files.
  if (!CanReplace(manifestPath, problem)) {
    problem = manifestPath.string() + ": " + problem;
    return false;
  }
  try {
    const std::string text = Exporter(manifestPath).Root(package).dump(2) + "\n";
    if (!WriteOutputFile(manifestPath,
                         std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         problem)) {
      problem = manifestPath.string() + ": " + problem;
      return false;
    }
    return true;
  } catch (const PackError& e) {
    problem = e.what();
    return false;
  }
}

}  // namespace parlo::pack
