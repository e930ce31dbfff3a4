// The command-line host as a user runs it: a separate process per run, its standard output,
// standard error and exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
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

// Runs the host with the arguments (and, when `path` is given, that PATH); standard output
// and error go to files, read afterwards.
HostRun RunHost(const std::vector<std::string>& args, const char* path = nullptr) {
  char outPath[] = "/tmp/tessivane_host_outXXXXXX";
  char errPath[] = "/tmp/tessivane_host_errXXXXXX";
  int out = mkstemp(outPath), err = mkstemp(errPath);
  HostRun run;
  if (out < 0 || err < 0) return run;
  pid_t child = fork();
  if (child == 0) {
    dup2(out, 1);
    dup2(err, 2);
    if (path) setenv("PATH", path, 1);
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

// The "<QUERYRESULTS>" blocks of a capture in document order: a frame's block comes inside
// its content browser's children, before the browser's own.
std::vector<std::string> QueryBlocks(const std::string& xml) {
  std::vector<std::string> blocks;
  for (size_t at = xml.find("<QUERYRESULTS>"); at != std::string::npos; at = xml.find("<QUERYRESULTS>", at + 1)) {
    const size_t end = xml.find("</QUERYRESULTS>", at);
    if (end == std::string::npos) break;
    blocks.push_back(xml.substr(at, end + 15 - at));
  }
  return blocks;
}

std::string QueryResult(const std::string& query, const std::string& result) {
  return "<QUERYRESULT><QUERY>" + query + "</QUERY><RESULT><RESULTTYPE>" + result + "</RESULT></QUERYRESULT>";
}

std::string InputResult(const std::string& attributes) {
  return "<RESULT><RESULTTYPE>ELEMENT</RESULTTYPE><RESULTVALUE>&lt;INPUT " + attributes +
         "&gt;&lt;/INPUT&gt;</RESULTVALUE></RESULT>";
}

// The main job's query and one that the sample's frame answers too, asked of the sample as a
// user asks them: the page scripts run in Node.js and both documents answer.
TEST(HostScripts, QueriesAreAnsweredByTheContentBrowserAndTheFrame) {
  HostRun run = RunHost({"--scene", kBrowserScene, "--query", "//input", "--query", "count(//p)"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string inputs =
      InputResult("id=&quot;name&quot; type=&quot;text&quot; name=&quot;name&quot; size=&quot;24&quot; "
                  "maxlength=&quot;40&quot;") +
      InputResult("id=&quot;password&quot; type=&quot;password&quot; name=&quot;password&quot;") +
      InputResult("id=&quot;newsletter&quot; type=&quot;checkbox&quot; name=&quot;newsletter&quot; "
                  "checked=&quot;&quot;") +
      InputResult("id=&quot;ship-standard&quot; type=&quot;radio&quot; name=&quot;ship&quot; "
                  "value=&quot;standard&quot;") +
      InputResult("id=&quot;ship-express&quot; type=&quot;radio&quot; name=&quot;ship&quot; "
                  "value=&quot;express&quot;") +
      InputResult("type=&quot;submit&quot; value=&quot;Order&quot;") + InputResult("type=&quot;reset&quot;");
  const auto count = [](int value) {
    return "SCALAR</RESULTTYPE><RESULTVALUE><TYPE>INT</TYPE><VALUE>" + std::to_string(value) +
           "</VALUE></RESULTVALUE>";
  };
  EXPECT_EQ(QueryBlocks(run.out),
            (std::vector<std::string>{
                // The frame: no input, one paragraph.
                "<QUERYRESULTS>" + QueryResult("count(//p)", count(1)) + "</QUERYRESULTS>",
                "<QUERYRESULTS>" + QueryResult("//input", "ARRAY</RESULTTYPE><RESULTVALUE>" + inputs + "</RESULTVALUE>") +
                    QueryResult("count(//p)", count(15)) + "</QUERYRESULTS>",
            }));
}

// Without page scripts, by choice or because Node.js cannot run, the capture is the same and
// the queries stay unanswered. Only the second says why, once, however many scripts wait.
TEST(HostScripts, WithoutNodeTheCaptureGoesOnWithoutAnswers) {
  const std::vector<std::string> args = {"--scene", kBrowserScene, "--query", "//input", "--query", "count(//p)"};
  std::vector<std::string> withoutScripts = args;
  withoutScripts.push_back("--no-scripts");
  HostRun chosen = RunHost(withoutScripts);
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(chosen.err, "");
  EXPECT_EQ(QueryBlocks(chosen.out), (std::vector<std::string>{"<QUERYRESULTS></QUERYRESULTS>",
                                                               "<QUERYRESULTS></QUERYRESULTS>"}));

  // A PATH without Node.js, and one whose "node" starts but never greets (no jsdom).
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / ("tessivane_nodes_" +
                                                                                    std::to_string(getpid()));
  const std::filesystem::path missing = directory / "missing", broken = directory / "broken";
  std::filesystem::create_directories(missing);
  std::filesystem::create_directories(broken);
  std::ofstream(broken / "node") << "#!/bin/sh\necho 'Error: Cannot find module jsdom' >&2\nexit 1\n";
  std::filesystem::permissions(broken / "node", std::filesystem::perms::owner_all);
  struct Case {
    std::filesystem::path path;
    std::string message;
  };
  const Case cases[] = {
      {missing,
       "tessivane: Page scripts cannot run: Node.js (node) was not found; install it with scripts/install-deps.sh. "
       "Capturing without queries and scripts.\n"},
      {broken,
       "tessivane: Page scripts cannot run: Node.js did not start the page-script host " TESSIVANE_JSDOM_PROGRAM
       " (is jsdom installed? run scripts/install-deps.sh). Capturing without queries and scripts.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    HostRun run = RunHost(args, c.path.c_str());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, chosen.out);
    // The broken node's own words may come first; the host's sentence comes once.
    EXPECT_TRUE(run.err.size() >= c.message.size() &&
                run.err.compare(run.err.size() - c.message.size(), c.message.size(), c.message) == 0)
        << run.err;
    EXPECT_EQ(run.err.find("Page scripts"), run.err.rfind("Page scripts")) << run.err;
  }
  std::filesystem::remove_all(directory);
}

// A document of several 64 K-unit pieces whose button text is all surrogate pairs: the host
// reads the stream out in pieces, and no pair split between two pieces may come out as U+FFFD.
// The two runs start at positions of opposite parity, so one of them straddles a piece boundary.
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
