// The parlo-pack command line: exit codes, messages that name the manifest and key, nothing written
// on error, and build then inspect of a screen saver and of a fallback package.
#include <gtest/gtest.h>
#include <sys/wait.h>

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

Outcome Pack(const std::string& args, const fs::path& cwd, const std::string& environment = "") {
  const char* build = std::getenv("PARLO_BUILD");
  const std::string tool = std::string(build ? build : ".") + "/tools/pack/parlo-pack";
  const std::string err = (cwd / "stderr.txt").string();
  const std::string command =
      "cd '" + cwd.string() + "' && " + environment + " '" + tool + "' " + args + " 2>'" + err + "'";
  Outcome r{-1, "", ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buffer;
  std::size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), p)) > 0) r.out.append(buffer.data(), got);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  fs::remove(err);
  return r;
}

class Cli : public ::testing::Test {
 protected:
  Scratch scratch;
  void SetUp() override {
    scratch.Write("runtime.scr", MinimalPe());
    scratch.Write("m.swf", {'F', 'W', 'S', 8, 8, 0, 0, 0});
    scratch.WriteText("ok.json",
                      R"({"title": "Night Sky", "password": "pw1", "forms": [{"movie": "m.swf"}]})");
  }
};

TEST_F(Cli, UsageErrorsExitTwoAndHelpExitsZero) {
  for (const char* args : {"", "frobnicate", "build", "build ok.json", "build ok.json --runtime runtime.scr",
                           "build ok.json --fallback --runtime runtime.scr -o x", "inspect", "inspect a b",
                           "build ok.json --runtime runtime.scr -o out.scr --bogus"}) {
    const Outcome r = Pack(args, scratch.dir());
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("usage: parlo-pack"), std::string::npos) << args;
  }
  for (const char* args : {"--help", "help", "build --help", "inspect -h"}) {
    const Outcome r = Pack(args, scratch.dir());
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_NE(r.out.find("usage: parlo-pack"), std::string::npos) << args;
  }
  EXPECT_FALSE(fs::exists(scratch.dir() / "out.scr"));
}

TEST_F(Cli, BadInputExitsOneNamesTheProblemAndWritesNothing) {
  scratch.WriteText("missing.json", R"({"forms": [{"movie": "main.swf"}]})");
  scratch.WriteText("broken.json", R"({"forms": [)");
  const Bytes previous = {'o', 'l', 'd'};
  scratch.Write("out.scr", previous);
  scratch.Write("packed.scr", Bytes{});  // becomes a runtime that already carries a package
  ASSERT_EQ(Pack("build ok.json --runtime runtime.scr -o packed.scr", scratch.dir()).code, 0);
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"build missing.json --runtime runtime.scr -o out.scr",
       "missing.json: forms[0].movie: file not found: main.swf\n"},
      {"build broken.json --runtime runtime.scr -o out.scr", "broken.json: not valid JSON: "},
      {"build nothere.json --runtime runtime.scr -o out.scr", "nothere.json: cannot read the manifest\n"},
      {"build ok.json --runtime m.swf -o out.scr", "ok.json: runtime: not a Windows executable"},
      {"build ok.json --runtime packed.scr -o out.scr", "packed.scr: already carries a package"},
      {"build ok.json --runtime runtime.scr -o nodir/out.scr", "parlo-pack: cannot write nodir/out.scr"},
      {"inspect runtime.scr", "runtime.scr: no readable package"},
      {"inspect nothere.scr", "nothere.scr: file not found"},
  };
  for (const auto& c : cases) {
    const Outcome r = Pack(c.args, scratch.dir());
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << "\n" << r.err;
  }
  std::ifstream in(scratch.dir() / "out.scr", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), previous);
  for (const auto& entry : fs::directory_iterator(scratch.dir()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(Cli, BuildsAScreenSaverAndAFallbackThatInspectBack) {
  const Outcome built = Pack("build ok.json --runtime runtime.scr -o out.scr", scratch.dir());
  ASSERT_EQ(built.code, 0) << built.err;
  std::ifstream in(scratch.dir() / "out.scr", std::ios::binary);
  const Bytes scr(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(ReadStringResource(scr, 1), u"Night Sky");

  const Outcome hidden = Pack("inspect out.scr", scratch.dir());
  ASSERT_EQ(hidden.code, 0) << hidden.err;
  const Json dump = Json::parse(hidden.out);
  EXPECT_EQ(Field(dump, "/title"), "Night Sky");
  EXPECT_EQ(Field(dump, "/password"), "<hidden>");
  EXPECT_EQ(Field(dump, "/forms/0/movie/length"), 8);
  const Json shown = Json::parse(Pack("inspect out.scr --show-secrets", scratch.dir()).out);
  EXPECT_EQ(Field(shown, "/password"), "pw1");

  ASSERT_EQ(Pack("build ok.json --fallback", scratch.dir()).code, 0);
  std::ifstream fin(scratch.dir() / "~~~~,~p3.exe", std::ios::binary);
  const Bytes fallback(std::istreambuf_iterator<char>(fin), {});
  const auto magic = PackageMagic();
  ASSERT_GT(fallback.size(), magic.size());
  EXPECT_TRUE(std::equal(magic.begin(), magic.end(), fallback.begin()));
  const Outcome inspected = Pack("inspect '~~~~,~p3.exe'", scratch.dir());
  ASSERT_EQ(inspected.code, 0) << inspected.err;
  Json a = Json::parse(inspected.out), b = dump;
  EXPECT_EQ(a, b);
}

TEST_F(Cli, ReportsProgressOnlyOnceTheBuildIsSlow) {
  scratch.WriteText("keyed.json", R"({"forms": [{"movie": "m.swf", "movieKey": true}]})");
  const Outcome quick = Pack("build keyed.json --runtime runtime.scr -o a.scr", scratch.dir());
  ASSERT_EQ(quick.code, 0) << quick.err;
  EXPECT_EQ(quick.err, "");
  const Outcome slow = Pack("build keyed.json --runtime runtime.scr -o b.scr", scratch.dir(),
                            "PARLO_PACK_PROGRESS_AFTER_MS=0");
  ASSERT_EQ(slow.code, 0) << slow.err;
  EXPECT_EQ(slow.err,
            "parlo-pack: encrypting forms[0].movie...\nparlo-pack: setting the description...\n"
            "parlo-pack: writing b.scr...\n");
}

}  // namespace
}  // namespace parlo::pack::testing
