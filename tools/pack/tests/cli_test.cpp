// The parlo-pack command line: exit codes, messages that name the manifest and key, nothing written
// on error, and build then inspect of a screen saver and of a fallback package.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "tools/pack/pe_resources.h"
#include "tools/pack/tests/pack_test_support.h"

namespace parlo::pack::testing {
namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Runs the built tool through the shell with cwd as its working directory, so tests can use bare
// file names and messages quote them as given. args is pasted in as it is, which lets a test pass
// several words but leaves the quoting of odd names to it; environment takes NAME=value and goes
// before the command.
Outcome Pack(const std::string& args, const fs::path& cwd, const std::string& environment = "") {
  const char* build = std::getenv("PARLO_BUILD");
  const std::string tool = std::string(build ? build : ".") + "/tools/pack/parlo-pack";
  const std::string err = (cwd / "stderr.txt").string();
  const std::string command =
      "cd '" + cwd.string() + "' && " + environment + " '" + tool + "' " + args + " 2>'" + err + "'";
  // The code stays -1 when the command can't be started and becomes -1 when it does not exit
  // normally, so neither passes for a code the tests expect.
  Outcome r{-1, "", ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buffer;
  std::size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), p)) > 0) r.out.append(buffer.data(), got);
  // Standard error goes to a file rather than a second pipe, so reading standard output to its end
  // cannot block on it. pclose waits for the command to end, so the file is read after that.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(err);
  return r;
}

// Gives each test a working set of inputs: a runtime image, a movie and a manifest that names the
// movie. Tests write further files beside them.
class Cli : public ::testing::Test {
 protected:
  Scratch scratch;
  void SetUp() override {
    scratch.Write("runtime.scr", MinimalPe());
    // An uncompressed SWF header: signature, version 8 and a little-endian file length of 8, which
    // is the length of these bytes. The inspect test below expects that length in the dump.
    scratch.Write("m.swf", {'F', 'W', 'S', 8, 8, 0, 0, 0});
    scratch.WriteText("ok.json",
                      R"({"title": "Night Sky", "password": "pw1", "forms": [{"movie": "m.swf"}]})");
  }
};

TEST_F(Cli, UsageErrorsExitTwoInOneLineAndHelpExitsZero) {
  // These are missing arguments, excess arguments, options that exclude each other and unknown
  // words. The last case would be a complete build but for --bogus, so the check at the end that
  // out.scr does not exist shows that options are judged before output is written.
  for (const char* args :
       {"", "frobnicate", "build", "build ok.json", "build ok.json --runtime runtime.scr",
        "build ok.json --fallback --runtime runtime.scr -o x", "inspect", "inspect a b",
        "inspect out.scr --manifest", "build ok.json --runtime runtime.scr -o out.scr --bogus"}) {
    const Outcome r = Pack(args, scratch.dir());
    EXPECT_EQ(r.code, 2) << args;
    // rfind with position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(r.err.rfind("parlo-pack: ", 0), 0u) << args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
    EXPECT_NE(r.err.find("--help')"), std::string::npos) << args << "\n" << r.err;
  }
  for (const char* args : {"--help", "help", "build --help", "inspect -h"}) {
    const Outcome r = Pack(args, scratch.dir());
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_NE(r.out.find("usage: parlo-pack"), std::string::npos) << args;
  }
  const Outcome version = Pack("--version", scratch.dir());
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("parlo-pack ", 0), 0u) << version.out;
  EXPECT_FALSE(fs::exists(scratch.dir() / "out.scr"));
}

// Runs commands that have to fail with code 1, then checks that they left no trace. out.scr exists
// beforehand with known bytes, so a failed build that truncated or replaced it would be noticed,
// not just one that created it.
TEST_F(Cli, BadInputExitsOneNamesTheProblemAndWritesNothing) {
  scratch.WriteText("missing.json", R"({"forms": [{"movie": "main.swf"}]})");
  scratch.WriteText("broken.json", "{\n  \"forms\": [");
  scratch.WriteText("huge.json", R"({"splashWidth": 1e400})");
  scratch.WriteText("deep.json", "{\"forms\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  scratch.WriteText("dirmovie.json", R"({"forms": [{"movie": "folder"}]})");
  scratch.WriteText("devmovie.json", R"({"forms": [{"movie": "/dev/zero"}]})");
  fs::create_directories(scratch.dir() / "folder");
  fs::create_directories(scratch.dir() / "outdir");
  ASSERT_EQ(mkfifo((scratch.dir() / "pipe").c_str(), 0600), 0);
  const Bytes previous = {'o', 'l', 'd'};
  scratch.Write("out.scr", previous);
  scratch.Write("packed.scr", Bytes{});  // becomes a runtime that already carries a package
  ASSERT_EQ(Pack("build ok.json --runtime runtime.scr -o packed.scr", scratch.dir()).code, 0);
  // A package cut inside its last field, the first form's movie of 2000 bytes.
  Bytes movie(2000, 0);
  std::copy_n("FWS", 3, movie.begin());
  scratch.Write("big.swf", movie);
  // With these versions the movie is the last field written. Cutting 60 bytes then leaves 1940 of
  // its 2000, and inspect has to fail at the movie's length.
  scratch.WriteText("last.json",
                    R"({"formatVersion": 1, "forms": [{"recordVersion": 1, "movie": "big.swf"}]})");
  ASSERT_EQ(Pack("build last.json --fallback -o whole.pkg", scratch.dir()).code, 0);
  {
    std::ifstream in(scratch.dir() / "whole.pkg", std::ios::binary);
    const Bytes whole(std::istreambuf_iterator<char>(in), {});
    scratch.Write("cut.pkg", Bytes(whole.begin(), whole.end() - 60));
  }
  struct Case {
    const char* args;
    const char* message;
  };
  // Messages are matched as prefixes, so those without a final newline leave the rest open. JSON
  // errors give line and column: the second line of broken.json has 12 characters, so the end of
  // input is reported at column 13, and 1e400 in huge.json ends at column 21. /dev/zero has no
  // end, so it has to be recognised as a device before it is read whole.
  const Case cases[] = {
      {"build missing.json --runtime runtime.scr -o out.scr",
       "missing.json: forms[0].movie: main.swf: cannot read: No such file or directory\n"},
      {"build broken.json --runtime runtime.scr -o out.scr",
       "broken.json:2:13: syntax error while parsing value - unexpected end of input; expected '[', '{', or "
       "a "
       "literal\n"},
      {"build huge.json --runtime runtime.scr -o out.scr",
       "huge.json:1:21: number overflow parsing '1e400'\n"},
      {"build nothere.json --runtime runtime.scr -o out.scr",
       "nothere.json: cannot read: No such file or directory\n"},
      {"build folder --runtime runtime.scr -o out.scr", "folder: is a directory, not a file\n"},
      {"build dirmovie.json --runtime runtime.scr -o out.scr",
       "dirmovie.json: forms[0].movie: folder: is a directory, not a file\n"},
      {"build devmovie.json --runtime runtime.scr -o out.scr",
       "devmovie.json: forms[0].movie: /dev/zero: is a device, not a file\n"},
      {"build ok.json --runtime folder -o out.scr", "folder: is a directory, not a file\n"},
      {"build ok.json --runtime nothere.scr -o out.scr",
       "nothere.scr: cannot read: No such file or directory\n"},
      {"build ok.json --runtime m.swf -o out.scr", "m.swf: not a Windows executable (no MZ header)\n"},
      {"build ok.json --runtime packed.scr -o out.scr", "packed.scr: already carries a package"},
      {"build ok.json --runtime runtime.scr -o nodir/out.scr",
       "parlo-pack: nodir/out.scr: cannot write: No such file or directory\n"},
      {"build ok.json --runtime runtime.scr -o outdir",
       "parlo-pack: outdir: is a directory; only a regular file is replaced\n"},
      // Not /dev/null: a packer that got this wrong would replace the machine's device.
      {"build ok.json --runtime runtime.scr -o pipe",
       "parlo-pack: pipe: is a pipe; only a regular file is replaced\n"},
      {"build ok.json --runtime runtime.scr -o ok.json", "parlo-pack: ok.json: is an input of this build"},
      {"build ok.json --runtime runtime.scr -o ./runtime.scr",
       "parlo-pack: ./runtime.scr: is an input of this build"},
      {"build ok.json --runtime runtime.scr -o m.swf", "parlo-pack: m.swf: is an input of this build"},
      {"inspect runtime.scr",
       "runtime.scr: no readable package: no package magic in the 1536 bytes of the file\n"},
      {"inspect cut.pkg", "cut.pkg: no readable package: forms[0].movie at offset "},
      {"inspect nothere.scr", "nothere.scr: cannot read: No such file or directory\n"},
      {"inspect folder", "folder: is a directory, not a file\n"},
      {"inspect packed.scr --manifest packed.scr", "parlo-pack: packed.scr: is the file inspected"},
      {"inspect packed.scr --manifest outdir",
       "parlo-pack: outdir: is a directory; only a regular file is replaced\n"},
  };
  // The commands share one directory and run in order, so a wrongly accepted output path would
  // spoil a later case: inspect runtime.scr still expects 1536 bytes after a build was told to
  // write there.
  for (const auto& c : cases) {
    const Outcome r = Pack(c.args, scratch.dir());
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << "\n" << r.err;
  }
  // The table's message stops before the offset, so the lengths that follow it are checked here.
  EXPECT_NE(
      Pack("inspect cut.pkg", scratch.dir()).err.find(": length 2000 is more than the 1940 bytes left\n"),
      std::string::npos);
  std::ifstream in(scratch.dir() / "out.scr", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), previous);
  EXPECT_TRUE(fs::is_fifo(scratch.dir() / "pipe"));
  EXPECT_TRUE(fs::is_directory(scratch.dir() / "outdir"));
  EXPECT_TRUE(fs::is_empty(scratch.dir() / "outdir"));
  // A name with .tmp would point to an unfinished output left behind by a failed build.
  for (const auto& entry : fs::directory_iterator(scratch.dir()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// A warning does not stop the build: both end with code 0. The whole of standard error is
// compared, so an extra warning fails too; m.swf has an FWS header and must not be reported.
TEST_F(Cli, WarnsOfAProjectWithoutFormsAndOfAMovieThatIsNone) {
  scratch.WriteText("empty.json", R"({"title": "Nothing"})");
  scratch.WriteText("text.swf", "not a movie");
  scratch.WriteText("text.json", R"({"forms": [{"movie": "m.swf", "previewMovie": "text.swf"}]})");
  const Outcome empty = Pack("build empty.json --fallback -o a.pkg", scratch.dir());
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.err,
            "empty.json: warning: forms: the project has no forms; the runtime shows nothing and ends\n");
  const Outcome text = Pack("build text.json --fallback -o b.pkg", scratch.dir());
  EXPECT_EQ(text.code, 0);
  EXPECT_EQ(text.err,
            "text.json: warning: forms[0].previewMovie: not a movie (no FWS, CWS or ZWS header); written as "
            "it is\n");
  EXPECT_TRUE(fs::exists(scratch.dir() / "b.pkg"));
}

// Puts the same manifest into a runtime and into a fallback package and expects equal dumps from
// inspect, so nothing about the container may show up in them.
TEST_F(Cli, BuildsAScreenSaverAndAFallbackThatInspectBack) {
  const Outcome built = Pack("build ok.json --runtime runtime.scr -o out.scr", scratch.dir());
  ASSERT_EQ(built.code, 0) << built.err;
  std::ifstream in(scratch.dir() / "out.scr", std::ios::binary);
  const Bytes scr(std::istreambuf_iterator<char>(in), {});
  // Reads the title back from the file's string table directly, without relying on inspect.
  EXPECT_EQ(ReadStringResource(scr, 1), u"Night Sky");

  const Outcome hidden = Pack("inspect out.scr", scratch.dir());
  ASSERT_EQ(hidden.code, 0) << hidden.err;
  const Json dump = Json::parse(hidden.out);
  EXPECT_EQ(Field(dump, "/title"), "Night Sky");
  EXPECT_EQ(Field(dump, "/password"), "<hidden>");
  EXPECT_EQ(Field(dump, "/forms/0/movie/length"), 8);
  const Json shown = Json::parse(Pack("inspect out.scr --show-secrets", scratch.dir()).out);
  EXPECT_EQ(Field(shown, "/password"), "pw1");

  // Without -o the fallback package takes the fixed name read below. That name is quoted for
  // inspect so that the shell passes it on as it stands.
  ASSERT_EQ(Pack("build ok.json --fallback", scratch.dir()).code, 0);
  std::ifstream fin(scratch.dir() / "~~~~,~p3.exe", std::ios::binary);
  const Bytes fallback(std::istreambuf_iterator<char>(fin), {});
  const auto magic = PackageMagic();
  // Asserted first because std::equal reads as many bytes of the package as the magic has.
  ASSERT_GT(fallback.size(), magic.size());
  EXPECT_TRUE(std::equal(magic.begin(), magic.end(), fallback.begin()));
  const Outcome inspected = Pack("inspect '~~~~,~p3.exe'", scratch.dir());
  ASSERT_EQ(inspected.code, 0) << inspected.err;
  Json a = Json::parse(inspected.out), b = dump;
  EXPECT_EQ(a, b);
}

// inspect --manifest, then build, gives every example project back with the same dump.
TEST_F(Cli, EveryExampleRebuildsFromTheManifestInspectWrites) {
  const char* source = std::getenv("PARLO_SOURCE");
  ASSERT_NE(source, nullptr);
  int examples = 0;
  const char* build = std::getenv("PARLO_BUILD");
  ASSERT_NE(build, nullptr);
  for (const auto& entry : fs::directory_iterator(fs::path(source) / "examples")) {
    fs::path manifest = entry.path() / "manifest.json";
    if (!fs::exists(manifest)) continue;
    ++examples;
    const std::string name = entry.path().filename().string();
    // An example whose movies the build compiles is packed from the build's copy, beside them.
    if (const fs::path built = fs::path(build) / "examples" / name / "manifest.json"; fs::exists(built))
      manifest = built;
    SCOPED_TRACE(name);
    const fs::path folder = scratch.dir() / name;
    fs::create_directories(folder);
    const std::string original = (folder / "original.pkg").string();
    const std::string exported = (folder / "exported" / "manifest.json").string();
    const std::string rebuilt = (folder / "rebuilt.pkg").string();
    fs::create_directories(folder / "exported");
    ASSERT_EQ(Pack("build '" + manifest.string() + "' --fallback -o '" + original + "'", scratch.dir()).code,
              0);
    // Secrets are shown in both dumps, so a password lost or changed on the way can't hide behind
    // the same placeholder. The manifest written here is the input of the second build.
    const Outcome first =
        Pack("inspect --show-secrets '" + original + "' --manifest '" + exported + "'", scratch.dir());
    ASSERT_EQ(first.code, 0) << first.err;
    // Until the end of this pass, build names this outcome and hides the environment string of the
    // same name.
    const Outcome build = Pack("build '" + exported + "' --fallback -o '" + rebuilt + "'", scratch.dir());
    ASSERT_EQ(build.code, 0) << build.err;
    // The exported manifest must build without a warning, not just succeed.
    EXPECT_EQ(build.err, "");
    const Outcome second = Pack("inspect --show-secrets '" + rebuilt + "'", scratch.dir());
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(Json::parse(first.out), Json::parse(second.out));
  }
  // Without this the test would pass when no example is found.
  EXPECT_GT(examples, 0);
}

TEST_F(Cli, ReportsProgressOnlyOnceTheBuildIsSlow) {
  // The movie key adds an encryption step, so the second run has more to report than the
  // description and the writing.
  scratch.WriteText("keyed.json", R"({"forms": [{"movie": "m.swf", "movieKey": true}]})");
  const Outcome quick = Pack("build keyed.json --runtime runtime.scr -o a.scr", scratch.dir());
  ASSERT_EQ(quick.code, 0) << quick.err;
  EXPECT_EQ(quick.err, "");
  // A threshold of 0 ms makes even this short build count as slow, so the test need not wait.
  // Comparing the full text fixes both the steps and their order.
  const Outcome slow = Pack("build keyed.json --runtime runtime.scr -o b.scr", scratch.dir(),
                            "PARLO_PACK_PROGRESS_AFTER_MS=0");
  ASSERT_EQ(slow.code, 0) << slow.err;
  EXPECT_EQ(slow.err,
            "parlo-pack: encrypting forms[0].movie...\nparlo-pack: setting the description...\n"
            "parlo-pack: writing b.scr...\n");
}

}  // namespace
}  // namespace parlo::pack::testing
