// Bad manifests fail with the key path and the reason, before anything is written.
#include <gtest/gtest.h>

#include "tools/pack/pack_error.h"
#include "tools/pack/tests/pack_test_support.h"

namespace parlo::pack::testing {
namespace {

// One row of the table. The manifest has to be well-formed JSON, because only its content is meant
// to be refused, and the message is the whole text of the exception, key path included.
struct BadCase {
  const char* manifest;
  const char* message;
};

class ManifestErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(ManifestErrors, NameTheKeyAndTheReason) {
  // A parameterised test's name holds a slash before its index, which Scratch turns into an
  // underscore, so each row gets a folder of its own.
  Scratch scratch;
  // Rows that test something other than a missing file name this one. For example, the movieKey
  // row with recordVersion 10 needs a movie that can be read, so that the version is the only
  // thing left to refuse.
  scratch.Write("ok.swf", {'F', 'W', 'S', 8});
  // Parsed outside the try block: a typing slip in a row surfaces as a JSON exception and cannot
  // pass for a refusal by the packer.
  const Json manifest = Json::parse(GetParam().manifest);
  try {
    WritePackage(manifest, scratch.dir(), [](const std::string&) {});
    // Reached only when WritePackage returns normally. An exception of another type is not caught
    // below either, and GoogleTest reports it as a failure.
    ADD_FAILURE() << "accepted";
  } catch (const PackError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ManifestErrors,
    ::testing::Values(
        BadCase{R"({"forms": [{"movie": "main.swf"}]})",
                "forms[0].movie: main.swf: cannot read: No such file or directory"},
        BadCase{R"({"forms": [{"movie": "."}]})", "forms[0].movie: .: is a directory, not a file"},
        BadCase{R"({"embeddedFiles": {"null": "/dev/null"}})",
                "embeddedFiles.null: /dev/null: is a device, not a file"},
        BadCase{R"({"forms": [{}, {"titel": "x"}]})", "forms[1].titel: unknown key"},
        BadCase{R"({"splashWidth": "wide"})", "splashWidth: expected an integer, got string"},
        BadCase{R"({"forms": [{"x": 4294967296}]})",
                "forms[0].x: out of range for a 32-bit integer: 4294967296"},
        BadCase{R"({"forms": [{"styleIndex": "fancy"}]})",
                "forms[0].styleIndex: unknown word \"fancy\" (expected an integer or one of \"standard\", "
                "\"sizeablestandard\", \"tool\", \"sizeabletool\", \"dialog\", \"noborder\")"},
        BadCase{R"({"formatVersion": 12})", "formatVersion: must be 1 to 11, got 12"},
        BadCase{R"({"forms": [{"recordVersion": 0}]})", "forms[0].recordVersion: must be 1 to 12, got 0"},
        BadCase{R"({"formatVersion": 6, "password": "pw"})",
                "password: needs formatVersion 7 or later (this one writes 6)"},
        BadCase{R"({"forms": [{"recordVersion": 10, "movie": "ok.swf", "movieKey": true}]})",
                "forms[0].movieKey: needs recordVersion 11 or later (this one writes 10)"},
        BadCase{R"({"forms": [{"movieKey": true}]})", "forms[0].movieKey: needs a movie to encrypt"},
        BadCase{R"({"forms": [{"backgroundColour": "#12345"}]})",
                "forms[0].backgroundColour: expected \"#RRGGBB\" or an integer, got \"#12345\""},
        BadCase{R"({"forms": [{"surroundColour": "#-00001"}]})",
                "forms[0].surroundColour: expected \"#RRGGBB\" or an integer, got \"#-00001\""},
        BadCase{R"({"embeddedFiles": {"a\u0000b": "ok.swf"}})",
                "embeddedFiles: a name cannot hold a zero character: \"a\\u0000b\""},
        BadCase{R"({"reservedNumbers": [1, 2, 3]})", "reservedNumbers: expected 4 elements"},
        BadCase{R"({"projectStrings": {"a": 5}})",
                "projectStrings.a: expected a string or {\"plain\": string}, got number"},
        BadCase{R"({"projectVariables": {"a": {"plain": "x", "kind": 3}}})",
                "projectVariables.a: expected a string or {\"plain\": string}, got object"},
        BadCase{R"({"embeddedFiles": {"e": "missing.bin"}})",
                "embeddedFiles.e: missing.bin: cannot read: No such file or directory"},
        BadCase{R"({"extensionModules": ["ok.swf", 3]})",
                "extensionModules[1]: expected a file path or null, got number"},
        BadCase{R"({"title": "a\u0000b"})", "title: a text cannot hold a zero character"},
        BadCase{R"({"forms": {"movie": "ok.swf"}})", "forms: expected a list, got object"},
        BadCase{R"({"forms": [{"visible": "yes"}]})",
                "forms[0].visible: expected a boolean, 0 or 1, got string"},
        // The documented ranges.
        BadCase{R"({"forms": [{"alpha": 300}]})", "forms[0].alpha: must be 0 to 255, got 300"},
        BadCase{R"({"forms": [{"visible": 7}]})", "forms[0].visible: must be 0 to 1, got 7"},
        BadCase{R"({"forms": [{"width": 100000}]})", "forms[0].width: must be 0 to 32767, got 100000"},
        BadCase{R"({"forms": [{"x": -40000}]})", "forms[0].x: must be -32768 to 32767, got -40000"},
        BadCase{R"({"forms": [{"styleIndex": 6}]})", "forms[0].styleIndex: must be 0 to 5, got 6"},
        BadCase{R"({"forms": [{"backgroundColour": 16777216}]})",
                "forms[0].backgroundColour: must be 0 to 16777215, got 16777216"},
        BadCase{R"({"forms": [{"movieVersion": 256}]})", "forms[0].movieVersion: must be 0 to 255, got 256"},
        BadCase{R"({"splashDuration": -1})", "splashDuration: must be 0 to 2147483647, got -1"},
        BadCase{R"({"applicationType": 3})", "applicationType: must be 0 to 2, got 3"},
        BadCase{R"([1, 2])", "(root): expected an object, got array"}));

}  // namespace
}  // namespace parlo::pack::testing
