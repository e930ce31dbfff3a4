// The command-line host as a user runs it: a separate process per run, its standard output,
// standard error and exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct HostRun {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the host with the arguments; standard output and error go to files, read afterwards.
HostRun RunHost(const std::vector<std::string>& args) {
  char outPath[] = "/tmp/tessivane_host_outXXXXXX";
  char errPath[] = "/tmp/tessivane_host_errXXXXXX";
  int out = mkstemp(outPath), err = mkstemp(errPath);
  HostRun run;
  if (out < 0 || err < 0) return run;
  pid_t child = fork();
  if (child == 0) {
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(TESSIVANE_HOST_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(TESSIVANE_HOST_PATH, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  close(out);
  close(err);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  unlink(outPath);
  unlink(errPath);
  return run;
}

const std::string kBrowserScene = TESSIVANE_EXAMPLES_DIR "/browser.json";

TEST(HostUsage, WithoutABrowserPrintsUsageAndExits2) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"--indent"}, {"--window", "5"}, {"--id", "1:XUL:window:1"}, {"--query", "//a"}};
  for (const auto& args : cases) {
    HostRun run = RunHost(args);
    SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tessivane: nothing to capture", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("usage: tessivane --scene FILE"), std::string::npos) << run.err;
  }
}

TEST(HostUsage, HelpAndVersionGoToStandardOutput) {
  HostRun help = RunHost({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: tessivane --scene FILE", 0), 0u);
  EXPECT_NE(help.out.find("--version"), std::string::npos);

  HostRun version = RunHost({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tessivane " TESSIVANE_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST(HostUsage, BadOptionsStillExit2) {
  HostRun run = RunHost({"--scene", kBrowserScene, "--max-items", "many"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--max-items needs an integer"), std::string::npos);
}

// Two runs over one scene print the same bytes, and an id printed by one run names the same
// control in the next: the command line can write one element or its markup by id.
TEST(HostIds, StableAcrossRuns) {
  HostRun first = RunHost({"--scene", kBrowserScene});
  HostRun second = RunHost({"--scene", kBrowserScene});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(first.out, second.out);

  // The sample page's label (a content element id has ":HTML:").
  std::smatch match;
  ASSERT_TRUE(std::regex_search(first.out, match, std::regex("<ID>([0-9]+:HTML:LABEL:[0-9]+)</ID><TYPE>([^<]*)</TYPE>")));
  const std::string id = match[1], type = match[2];

  HostRun one = RunHost({"--scene", kBrowserScene, "--id", id});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.rfind("<CAPTURE><OBJECT><ID>" + id + "</ID><TYPE>" + type + "</TYPE>", 0), 0u) << one.out;
  EXPECT_EQ(one.out.find("<CHILDREN>"), std::string::npos);

  HostRun html = RunHost({"--scene", kBrowserScene, "--id", id, "--html"});
  ASSERT_EQ(html.status, 0) << html.err;
  EXPECT_EQ(html.out, "<CAPTURE><LABEL for=\"name\">Name</LABEL></CAPTURE>\n");
}

// A document of several 64 K-unit pieces whose button text is all surrogate pairs: the host reads the
// stream out in pieces, and no pair split between two pieces may come out as U+FFFD. The two
// runs start at positions of opposite parity, so one of them straddles a piece boundary.
TEST(HostOutput, LargeDocumentKeepsPairsAcrossPieces) {
  std::string run;
  for (int i = 0; i < 40000; ++i) run += "\\ud83d\\ude00";
  char path[] = "/tmp/tessivane_host_sceneXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path, std::ios::binary)
      << R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 1024, 768], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 1024, 768], "children": [
      {"tag": "browser", "id": "content", "box": [0, 40, 1024, 728],
       "contentDocument": {"type": "html", "url": "https://example.com/", "nodes": [
         {"tag": "html", "key": "root", "box": [0, 0, 1000, 5000]},
         {"tag": "body", "key": "b", "parent": "root", "box": [0, 0, 1000, 5000]},
         {"tag": "button", "key": "p", "parent": "b", "box": [0, 0, 100, 20], "children": [")"
      << run << "x" << run << R"("]}]}}]}}}]})";
  HostRun host = RunHost({"--no-scripts", "--scene", path});
  unlink(path);
  ASSERT_EQ(host.status, 0) << host.err;

  std::string emoji;
  for (int i = 0; i < 40000; ++i) emoji += "\xF0\x9F\x98\x80";
  EXPECT_NE(host.out.find(emoji + "x" + emoji), std::string::npos);
  EXPECT_EQ(host.out.find("\xEF\xBF\xBD"), std::string::npos) << "a pair came out as U+FFFD";
  EXPECT_EQ(host.out.rfind("<CAPTURE><OBJECT>", 0), 0u);
  EXPECT_EQ(host.out.substr(host.out.size() - 20), "</OBJECT></CAPTURE>\n");
}

}  // namespace
