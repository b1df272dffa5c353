// Tests of corvane-javac: the +E messages with their positions, the class
// files it writes, the -depend search and the handling of bad input. Each
// test copies its sources into a fresh folder and runs the real launcher.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

RunResult RunCommand(const std::vector<std::string>& args) {
  std::string cmd;
  for (const auto& a : args) cmd += ShellQuote(a) + " ";
  cmd += "2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

RunResult Javac(const std::vector<std::string>& args) {
  std::vector<std::string> all{CORVANE_JAVAC};
  all.insert(all.end(), args.begin(), args.end());
  return RunCommand(all);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Class file version bytes 4..7: minor 3, major 45.
bool IsVersion45_3(const fs::path& classFile) {
  std::string b = ReadFile(classFile);
  return b.size() >= 8 && b.compare(0, 4, "\xCA\xFE\xBA\xBE") == 0 && b[4] == 0 && b[5] == 3 &&
         b[6] == 0 && b[7] == 0x2D;
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < s.size()) {
    size_t nl = s.find('\n', start);
    if (nl == std::string::npos) nl = s.size();
    out.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

class JavacTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() /
           ("corvane_javac_test_" + std::to_string(::getpid()) + "_" + std::to_string(stamp));
    fs::create_directories(dir_);
    fs::copy(JAVAC_TEST_DATA, dir_, fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }

  fs::path dir_;
};

TEST_F(JavacTest, TypeAndSyntaxErrorsGiveTwoMessagesWithPositions) {
  // Line 3 starts with a tab, which counts as one column: "text" (with its
  // quotes) spans columns 10 to 15. Line 5 lacks the ')' after "g(" at column 11.
  const std::string file = Path("TypeAndSyntax.java");
  RunResult r = Javac({"+E", "-depend", "-g", file, "-classpath", CLASSLIB_DIR});
  EXPECT_NE(r.exitCode, 0);
  std::vector<std::string> lines = Lines(r.output);
  ASSERT_EQ(lines.size(), 4u) << r.output;
  EXPECT_EQ(lines[0], file + ":3:10:3:15:");
  EXPECT_TRUE(std::regex_search(lines[1], std::regex("^ +Semantic Error: Type mismatch"))) << lines[1];
  EXPECT_EQ(lines[2], file + ":5:11:5:11:");
  EXPECT_TRUE(std::regex_search(lines[3], std::regex("^ +Syntax Error: .*\\)"))) << lines[3];
  EXPECT_FALSE(fs::exists(dir_ / "TypeAndSyntax.class"));
}

TEST_F(JavacTest, PositionsAreTheSameWithCarriageReturnLineEnds) {
  std::string text = ReadFile(dir_ / "TypeAndSyntax.java");
  for (const char* ending : {"\r\n", "\r"}) {
    std::string converted = std::regex_replace(text, std::regex("\n"), ending);
    const std::string file = Path("Ends.java");
    WriteFile(file, std::regex_replace(converted, std::regex("TypeAndSyntax"), "Ends"));
    RunResult r = Javac({"+E", "-g", file, "-classpath", CLASSLIB_DIR});
    std::vector<std::string> lines = Lines(r.output);
    ASSERT_EQ(lines.size(), 4u) << r.output;
    EXPECT_EQ(lines[0], file + ":3:10:3:15:");
    EXPECT_EQ(lines[2], file + ":5:11:5:11:");
  }
}

TEST_F(JavacTest, FileNamesThatAreNotAsciiSurviveThePlainLocale) {
  // A folder name in UTF-8, compiled under the C locale: the file is read
  // and named in the message with the very bytes it was given.
  const std::string file = Path("gr\xC3\xBCn/TypeAndSyntax.java");
  fs::create_directories(fs::path(file).parent_path());
  fs::copy_file(dir_ / "TypeAndSyntax.java", file);
  RunResult r = RunCommand({"env", "LC_ALL=C", "LC_CTYPE=C", "LANG=C", CORVANE_JAVAC, "+E", "-g", file,
                            "-classpath", CLASSLIB_DIR});
  EXPECT_NE(r.exitCode, 0);
  std::vector<std::string> lines = Lines(r.output);
  ASSERT_EQ(lines.size(), 4u) << r.output;
  EXPECT_EQ(lines[0], file + ":3:10:3:15:");
  EXPECT_EQ(lines[2], file + ":5:11:5:11:");
}

TEST_F(JavacTest, TextThatIsNotAsciiIsReadInTheEncodingOfItsFile) {
  // The same program as UTF-8 (also behind a byte order mark, which is no
  // character of the text) and as one byte a character: all give the string
  // constant the same text, and the unknown name "caf\u00E9" on line 4 spans
  // columns 17 to 20 (four characters), quoted in the message once.
  struct Form {
    std::string name, start, cafe;
  };
  for (const Form& form : {Form{"InUtf8", "", "caf\xC3\xA9"}, Form{"InUtf8WithMark", "\xEF\xBB\xBF", "caf\xC3\xA9"},
                           Form{"InLatin1", "", "caf\xE9"}}) {
    const std::string& name = form.name;
    const std::string& cafe = form.cafe;
    const std::string file = Path(name + ".java");
    WriteFile(file, form.start + "public class " + name + " {\n    static String s = \"" + cafe +
                        "\";\n    static void main() {\n        int x = " + cafe + ";\n    }\n}\n");
    RunResult r = Javac({"+E", "-g", file, "-classpath", CLASSLIB_DIR});
    EXPECT_NE(r.exitCode, 0);
    std::vector<std::string> lines = Lines(r.output);
    ASSERT_EQ(lines.size(), 2u) << r.output;
    EXPECT_EQ(lines[0], file + ":4:17:4:20:") << name;
    EXPECT_NE(lines[1].find("Semantic Error: caf\xC3\xA9 cannot be resolved"), std::string::npos) << lines[1];

    // Without the error the class file holds the text as modified UTF-8 of "caf\u00E9".
    WriteFile(file, form.start + "public class " + name + " {\n    static String s = \"" + cafe +
                        "\";\n    static void main() {\n    }\n}\n");
    ASSERT_EQ(Javac({"+E", "-g", file, "-classpath", CLASSLIB_DIR}).exitCode, 0);
    const std::string classFile = ReadFile(dir_ / (name + ".class"));
    EXPECT_NE(classFile.find(std::string("\x00\x05", 2) + "caf\xC3\xA9"), std::string::npos) << name;
  }
}

TEST_F(JavacTest, GoodProgramWritesVersion45_3ClassFilesBesideSources) {
  // Helper lives in package gpkg below the main file's folder: it is found
  // there and compiled with it, its class file beside its source.
  RunResult r = Javac({"+E", "-depend", "-g", Path("good/Good.java"), "-classpath", CLASSLIB_DIR});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Error:"), std::string::npos) << r.output;
  for (const char* c : {"good/Good.class", "good/Good$Inner.class", "good/gpkg/Helper.class"}) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(fs::exists(dir_ / c));
    EXPECT_TRUE(IsVersion45_3(dir_ / c));
  }
}

TEST_F(JavacTest, JvmOptionVariablesAddNothingToTheOutput) {
  // The JVM announces these variables on its error output, which the IDE
  // would read as a message it cannot decode.
  RunResult r = RunCommand({"env", "JAVA_TOOL_OPTIONS=-Dcorvane.test=1", "_JAVA_OPTIONS=-Dcorvane.test=2",
                            "JDK_JAVA_OPTIONS=-Dcorvane.test=3", CORVANE_JAVAC, "+E", "-depend", "-g",
                            Path("good/Good.java"), "-classpath", CLASSLIB_DIR});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST_F(JavacTest, OutputFolderOptionCollectsClassFiles) {
  RunResult r = Javac({"-g", "-d", Path("out"), Path("good/Good.java"), "-classpath", CLASSLIB_DIR});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(IsVersion45_3(dir_ / "out/Good.class"));
  EXPECT_TRUE(IsVersion45_3(dir_ / "out/gpkg/Helper.class"));
  EXPECT_FALSE(fs::exists(dir_ / "good/Good.class"));
}

TEST_F(JavacTest, NoHostClassesAreVisible) {
  // Only the class path is the boot class path: a JDK class does not resolve.
  const std::string file = Path("Host.java");
  WriteFile(file, "public class Host {\n  java.util.Vector v;\n}\n");
  RunResult r = Javac({"+E", "-g", file, "-classpath", CLASSLIB_DIR});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find(file + ":2:3:2:11:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Semantic Error:"), std::string::npos);
}

TEST_F(JavacTest, DependencySourcesOnTheClassPathAreCompiled) {
  const std::string cp = std::string(CLASSLIB_DIR) + ";" + Path("missing-folder") + ";" + Path("depend/deps");
  const fs::path tool = dir_ / "depend/deps/util/Tool.class";
  RunResult r = Javac({"+E", "-depend", "-g", Path("depend/app/App.java"), "-classpath", cp});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(IsVersion45_3(dir_ / "depend/app/App.class"));
  ASSERT_TRUE(IsVersion45_3(tool));

  // A class file older than its source is compiled again.
  auto old = fs::last_write_time(tool) - std::chrono::hours(1);
  fs::last_write_time(tool, old);
  r = Javac({"+E", "-g", Path("depend/app/App.java"), "-classpath", cp});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GT(fs::last_write_time(tool), old);

  // A class file newer than its source: -depend compiles it again all the
  // same (a constant it inlined may have changed); without -depend it stays.
  auto future = fs::file_time_type::clock::now() + std::chrono::hours(1);
  fs::last_write_time(tool, future);
  r = Javac({"+E", "-g", Path("depend/app/App.java"), "-classpath", cp});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(fs::last_write_time(tool), future);
  r = Javac({"+E", "-depend", "-g", Path("depend/app/App.java"), "-classpath", cp});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_LT(fs::last_write_time(tool), future);
}

TEST_F(JavacTest, ErrorInADependencyIsReportedAtTheDependency) {
  const std::string tool = Path("depend/deps/util/Tool.java");
  WriteFile(tool, "package util;\n\npublic class Tool {\n  public static String name() { return 1; }\n}\n");
  RunResult r = Javac({"+E", "-depend", "-g", Path("depend/app/App.java"), "-classpath",
                       std::string(CLASSLIB_DIR) + ";" + Path("depend/deps")});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find(tool + ":4:40:4:40:"), std::string::npos) << r.output;
}

TEST_F(JavacTest, ControlCharactersInTheSourceAreReportedLikeAnyOtherProblem) {
  // The compiler quotes the source lines around a problem; a control
  // character among them must not keep the messages from being read.
  const std::string file = Path("Ctl.java");
  WriteFile(file, "public class Ctl {\n  int x = 3 \001 4;\n  String s = \"a\001b\" + ;\n}\n");
  RunResult r = Javac({"+E", "-g", file, "-classpath", CLASSLIB_DIR});
  EXPECT_EQ(r.exitCode, 1);
  std::vector<std::string> lines = Lines(r.output);
  ASSERT_EQ(lines.size(), 4u) << r.output;
  EXPECT_EQ(lines[0], file + ":2:13:2:13:");
  EXPECT_TRUE(std::regex_search(lines[1], std::regex("^ +Syntax Error: "))) << lines[1];
  EXPECT_EQ(lines[2], file + ":3:20:3:20:");
  EXPECT_TRUE(std::regex_search(lines[3], std::regex("^ +Syntax Error: "))) << lines[3];
}

TEST_F(JavacTest, WarningsDoNotFailTheCompile) {
  const std::string file = Path("Warn.java");
  WriteFile(file, "public class Warn {\n  static void f() {\n    int unused = 1;\n  }\n}\n");
  RunResult r = Javac({"+E", "-g", file, "-classpath", CLASSLIB_DIR});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> lines = Lines(r.output);
  ASSERT_EQ(lines.size(), 2u) << r.output;
  EXPECT_EQ(lines[0], file + ":3:9:3:14:");
  EXPECT_TRUE(std::regex_search(lines[1], std::regex("^ +Warning: ")));
}

TEST_F(JavacTest, BadInputGivesOneCleanMessage) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* expected;  // text the output must hold
  };
  const std::string missing = Path("NoSuchFile.java");
  fs::copy_file(dir_ / "depend/deps/util/Tool.java", dir_ / "depend/deps/util/Tool.java.txt");
  const std::vector<Case> cases = {
      {"missing file", {"+E", "-depend", "-g", missing, "-classpath", CLASSLIB_DIR},
       "Semantic Error: Cannot read the source file"},
      {"folder instead of file", {"+E", "-g", Path("good"), "-classpath", CLASSLIB_DIR},
       "Semantic Error: Cannot read the source file"},
      {"not a .java file", {"+E", "-g", Path("depend/deps/util/Tool.java") + ".txt"}, "does not end in .java"},
      {"unknown option", {"+E", "-frobnicate", Path("good/Good.java")}, "corvane-javac: unknown option"},
      {"class path value missing", {"+E", Path("good/Good.java"), "-classpath"}, "corvane-javac: missing value"},
      {"no file", {"+E", "-g"}, "corvane-javac: no source file given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = Javac(c.args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Exception"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("\tat "), std::string::npos) << r.output;
  }
  // The missing file is reported in the location form, so the IDE can list it.
  RunResult r = Javac({"+E", missing, "-classpath", CLASSLIB_DIR});
  EXPECT_EQ(Lines(r.output).at(0), missing + ":1:1:1:1:");
}

TEST_F(JavacTest, ClassFileThatCannotBeWrittenIsReportedAtTheSource) {
  // A folder where the class file should go makes the write fail.
  fs::create_directories(dir_ / "good/Good.class");
  const std::string file = Path("good/Good.java");
  RunResult r = Javac({"+E", "-g", file, "-classpath", CLASSLIB_DIR});
  EXPECT_NE(r.exitCode, 0);
  std::vector<std::string> lines = Lines(r.output);
  ASSERT_EQ(lines.size(), 2u) << r.output;
  EXPECT_EQ(lines[0], file + ":1:1:1:1:");
  EXPECT_TRUE(std::regex_search(lines[1], std::regex("^ +Semantic Error: No .class file created"))) << lines[1];
}

// What the module cannot run is an error at its place in the source, and
// the unit writes no class file.
TEST_F(JavacTest, ModuleLimitsAreErrorsAtTheirSourcePosition) {
  struct Case {
    const char* name;
    std::string source;    // of the public class named by `name`
    const char* location;  // STARTLINE:STARTCOL:ENDLINE:ENDCOL
    const char* message;   // text the message line holds
  };
  // n declarations or parameters, one per line or separated by commas.
  auto repeat = [](int n, const std::string& before, const std::string& after, const std::string& sep) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? sep : "") + before + std::to_string(i) + after;
    return s;
  };
  const std::vector<Case> cases = {
      {"Iface", "public class Iface {\n}\ninterface Shape {\n}\n", "3:11:3:15",
       "The module does not support interfaces"},
      {"Impl", "interface Shape2 {\n}\npublic class Impl implements Shape2 {\n}\n", "3:30:3:35",
       "the class cannot implement Shape2"},
      {"Anon", "interface Shape3 {\n}\npublic class Anon {\n  Object o = new Shape3() {\n  };\n}\n", "4:18:4:23",
       "the class cannot implement Shape3"},
      {"LongField", "public class LongField {\n\tlong count;\n}\n", "2:2:2:5",
       "The module does not support values of type long"},
      {"FloatParam", "public class FloatParam {\n  static int f(float x) { return 0; }\n}\n", "2:16:2:20",
       "values of type float"},
      {"DoubleReturn", "public class DoubleReturn {\n  static double f() { return 0; }\n}\n", "2:10:2:15",
       "values of type double"},
      {"LongLiteral", "public class LongLiteral {\n  static boolean f(int x) { return x < 5L; }\n}\n", "2:40:2:41",
       "values of type long"},
      {"DoubleCast", "public class DoubleCast {\n  static int f(int x) { return (int) (double) x; }\n}\n",
       "2:39:2:44", "values of type double"},
      {"FoldedLong", "public class FoldedLong {\n  static int f() { return (int) (long) 3; }\n}\n", "2:34:2:37",
       "values of type long"},
      {"FloatArray", "public class FloatArray {\n  Object a = new float[3];\n}\n", "2:18:2:22", "values of type float"},
      {"MultiNew", "public class MultiNew {\n  Object a = new int[2][3];\n}\n", "2:14:2:26",
       "cannot create an array of several dimensions at once"},
      {"ArrayTest", "public class ArrayTest {\n  static boolean f(Object o) { return o instanceof int[]; }\n}\n",
       "2:52:2:56", "cannot test for an array type"},
      {"BigInt", "public class BigInt {\n  static int f(int x) { return x + 40000; }\n}\n", "2:36:2:40",
       "the constant 40000 lies outside -32768 to 32767"},
      {"FoldedInt", "public class FoldedInt {\n  static final int K = 200;\n  static int f() { return K * K; }\n}\n",
       "3:27:3:31", "the constant 40000 lies outside"},
      // Characters have 8 bits: a character constant above 255 would lose its high byte in an array or string.
      {"WideChar", "public class WideChar {\n  static char f() { return '\\u0141'; }\n}\n", "2:28:2:35",
       "The module's characters have 8 bits: the character constant 321 lies outside 0 to 255"},
      {"CharCast", "public class CharCast {\n  static void f() { char c = (char) 300; }\n}\n", "2:30:2:39",
       "the character constant 300 lies outside 0 to 255"},
      {"IntInChar", "public class IntInChar {\n  static char c;\n  static void f() { c = 400; }\n}\n", "3:25:3:27",
       "the character constant 400 lies outside 0 to 255"},
      {"CharElement", "public class CharElement {\n  char[] a = { 'x', 40000 };\n}\n", "2:21:2:25",
       "the character constant 40000 lies outside 0 to 255"},
      {"CharCase",
       "public class CharCase {\n  static int f(char c) {\n    switch (c) {\n    case '\\u0142': return 1;\n    }\n"
       "    return 0;\n  }\n}\n",
       "4:10:4:17", "the character constant 322 lies outside 0 to 255"},
      {"Sync", "public class Sync {\n  static void f(Object o) {\n    synchronized (o) {\n    }\n  }\n}\n", "3:5:3:16",
       "The module does not support synchronized blocks"},
      // Class literals: the code made for one compiles against the library, then the literal is refused.
      {"ClassLit", "public class ClassLit {\n  static Object f() { return String.class; }\n}\n", "2:30:2:41",
       "The module does not support class literals"},
      {"LongClassLit", "public class LongClassLit {\n  static Object k = long.class;\n}\n", "2:21:2:30",
       "does not support class literals"},
      {"ArrayClassLit", "public class ArrayClassLit {\n  Object a = int[].class;\n}\n", "2:14:2:24",
       "does not support class literals"},
      {"Locals", "public class Locals {\n  void run(int a) {\n" + repeat(128, "    int v", " = 1;", "\n") + "\n  }\n}\n",
       "2:8:2:10", "The method run needs 128 local variable slots beyond its parameters; the module allows at most 127"},
      {"Params", "public class Params {\n  void take(" + repeat(63, "int p", "", ", ") + ") {\n  }\n}\n", "2:8:2:11",
       "The method take takes 64 argument words"},
      {"Fields", "public class Fields extends Base {\n  int last;\n}\nclass Base {\n" + repeat(127, "  int f", ";", "\n") +
                     "\n}\n",
       "1:14:1:19", "The class Fields has 128 instance fields (inherited ones included); the module allows at most 127"},
      // Final instance fields take room in every object, constant or not.
      {"FinalFields", "public class FinalFields {\n" + repeat(120, "  int f", ";", "\n") + "\n" +
                          repeat(7, "  final int g", " = 1;", "\n") + "\n  final int last;\n  FinalFields() { last = 2; }\n}\n",
       "1:14:1:24", "The class FinalFields has 128 instance fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Path(std::string("limits/") + c.name + ".java");
    WriteFile(file, c.source);
    RunResult r = Javac({"+E", "-g", "-nowarn", file, "-classpath", CLASSLIB_DIR});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    std::vector<std::string> lines = Lines(r.output);
    int found = 0;  // once: a construct is reported once, however it is nested
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == file + ":" + c.location + ":" &&
          std::regex_search(lines[i + 1], std::regex("^ +Semantic Error: ")) &&
          lines[i + 1].find(c.message) != std::string::npos)
        ++found;
    EXPECT_EQ(found, 1) << r.output;
    EXPECT_FALSE(fs::exists(dir_ / "limits" / (std::string(c.name) + ".class")));
  }
}

TEST_F(JavacTest, ConstructsTheModuleRunsGiveNoMessage) {
  // Next to each limit, the nearest thing the module does run.
  std::string locals;
  for (int i = 0; i < 127; ++i) locals += "    int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  std::string params;
  for (int i = 0; i < 63; ++i) params += (i ? ", int p" : "int p") + std::to_string(i);
  const std::string file = Path("Near.java");
  WriteFile(file,
            "public class Near {\n"
            "  static final int MAX = 32767;\n"
            "  static void take(" + params + ") {\n  }\n"
            "  static int f(Object o, int x) {\n"
            "    int[][] rows = new int[2][];\n"
            "    rows[0] = new int[3];\n"
            "    int[] row = (int[]) o;\n"
            "    char[] text = new char[4];\n"
            "    if (o instanceof String) x = MAX;\n"
            "    x = x + -32768 + (int) 'a' + (40000 - 39999);\n"
            "    char top = '\\u00ff';\n"
            "    top = 255;\n"
            "    top += 400;\n"
            "    String wide = \"a\" + '\\u0141';\n"
            "    return x + row.length + text.length + rows.length;\n"
            "  }\n"
            "  static void main() {\n" + locals + "  }\n"
            "}\n");
  RunResult r = Javac({"+E", "-g", file, "-classpath", CLASSLIB_DIR});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Error:"), std::string::npos) << r.output;
  EXPECT_TRUE(IsVersion45_3(dir_ / "Near.class"));
}

TEST_F(JavacTest, UncheckedLeavesTheModuleLimitsToTheLinker) {
  const std::string file = Path("Wide.java");
  WriteFile(file, "public class Wide implements Marker {\n  long count;\n}\ninterface Marker {\n}\n");
  RunResult r = Javac({"+E", "-g", "-unchecked", file, "-classpath", CLASSLIB_DIR});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "");
  EXPECT_TRUE(IsVersion45_3(dir_ / "Wide.class"));
  EXPECT_TRUE(IsVersion45_3(dir_ / "Marker.class"));
}

TEST(FixtureFunctionTest, CompilesPackagesInPlaceAndLeavesErrorsUncompiled) {
  const fs::path dir = FIXTURE_FUNCTION_DIR;
  EXPECT_TRUE(fs::exists(dir / "p/Compiled.java"));
  EXPECT_TRUE(IsVersion45_3(dir / "p/Compiled.class"));
  EXPECT_TRUE(fs::exists(dir / "errors/Broken.java"));
  EXPECT_FALSE(fs::exists(dir / "errors/Broken.class"));
}

// The class library: every source compiles (the build did it) into 45.3
// class files, and vorla.core declares exactly the natives the linker's
// native table numbers.
TEST(ClassLibraryTest, EveryClassFileIsVersion45_3) {
  int count = 0;
  for (const auto& e : fs::recursive_directory_iterator(CLASSLIB_DIR)) {
    if (e.path().extension() != ".class") continue;
    ++count;
    EXPECT_TRUE(IsVersion45_3(e.path())) << e.path();
  }
  int sources = 0;
  for (const auto& e : fs::recursive_directory_iterator(CLASSLIB_SOURCES))
    if (e.path().extension() == ".java") ++sources;
  EXPECT_GE(count, sources);
  EXPECT_GT(sources, 30);
}

TEST(ClassLibraryTest, VorlaCoreDeclaresEveryNativeOfTheTable) {
  // The rows of the native table other than page rows: class, method.
  const std::set<std::string> expected = {
      "CPU.writeRegister", "CPU.readRegister", "CPU.writeObject", "CPU.delay",     "CPU.message",
      "CPU.count",         "CPU.rcTime",       "CPU.pulseIn",     "CPU.pulseOut",  "CPU.readPin",
      "CPU.writePin",      "CPU.shiftIn",      "CPU.shiftOut",    "CPU.carry",     "CPU.uninstall",
      "CPU.install",       "CPU.nap",          "CPU.setOutput",   "CPU.setInput",  "CPU.readSRAM",
      "CPU.writeSRAM",     "EEPROM.eeRead",    "EEPROM.eeWrite",  "Uart.txInit",   "Uart.rxInit",
      "Uart.rxRead",       "Callback.returnTwo", "Timer.init",    "Timer.latch",   "PWM.install",
      "PWM.updateInternal", "DAC.install",     "ADC.install",     "Terminal.getByte"};
  std::set<std::string> found;
  std::vector<std::string> args{JAVAP, "-p", "-cp", CLASSLIB_DIR};
  for (const auto& e : fs::directory_iterator(fs::path(CLASSLIB_DIR) / "vorla" / "core"))
    if (e.path().extension() == ".class") args.push_back("vorla.core." + e.path().stem().string());
  RunResult r = RunCommand(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string cls;
  std::regex classLine(R"(class vorla\.core\.(\w+))");
  std::regex nativeLine(R"(\bnative\b.*\s(\w+)\()");
  for (const std::string& line : Lines(r.output)) {
    std::smatch m;
    if (std::regex_search(line, m, classLine))
      cls = m[1];
    else if (std::regex_search(line, m, nativeLine)) {
      std::string name = cls + "." + m[1].str();
      EXPECT_TRUE(found.insert(name).second) << "overloaded native " << name;
    }
  }
  EXPECT_EQ(found, expected);
}

TEST(ClassLibraryTest, LibraryPageListsEveryPublicMember) {
  // doc/library.html is made from the sources by lib/tools/make_library_html.py;
  // this catches a page that was not made again after the library changed.
  const std::string page = ReadFile(LIBRARY_PAGE);
  ASSERT_FALSE(page.empty());
  // Class files are named by path, so the JDK's own java.lang is not read.
  std::vector<std::string> args{JAVAP, "-public"};
  for (const auto& e : fs::recursive_directory_iterator(CLASSLIB_DIR))
    if (e.path().extension() == ".class") args.push_back(e.path().string());
  RunResult r = RunCommand(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::regex classLine(R"(^public .*class ([\w.]+))");
  std::regex memberLine(R"(^  public .*?(\w+)\()");
  std::string section;
  std::string cls;
  for (const std::string& line : Lines(r.output)) {
    std::smatch m;
    if (std::regex_search(line, m, classLine)) {
      cls = m[1];
      size_t at = page.find("id=\"" + cls + "\"");
      ASSERT_NE(at, std::string::npos) << cls << " is not on the page";
      size_t end = page.find("<h3", at + 1);
      section = page.substr(at, end == std::string::npos ? std::string::npos : end - at);
    } else if (std::regex_search(line, m, memberLine)) {
      std::string name = m[1].str();
      if (name.find('.') != std::string::npos) name = name.substr(name.rfind('.') + 1);
      EXPECT_NE(section.find(name + "("), std::string::npos) << cls << "." << name << " is not on the page";
    }
  }
}

}  // namespace
