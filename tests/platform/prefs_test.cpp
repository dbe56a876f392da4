/*
 * Checks how named integers and strings are held in memory, saved to a store and read back, and
 * what happens when the store fails or its file is bad. Prefs answers reads from memory and marks
 * itself dirty on a change; a flush passes the values to the backend it owns. The memory backend
 * counts its saves and can be told to fail, so tests keep a raw pointer to it, which is good only
 * while its Prefs lives. The file tests each use a folder of their own, and several open the same
 * path a second time to see what really reached the disk. Problems are read from the history of a
 * silent log.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // The process id keeps apart test programs running at the same time, and the counter keeps
    // apart the folders within one of them.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("mp_prefs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A process id can come round again, so a folder left by an earlier run that did not clean up
    // may already have this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // Tests take permissions away, and entries can only be removed from a folder its owner may
    // write to. Both calls report through ec, which is ignored, so a failed clean-up does not
    // throw from the destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  // Gives a string because the backends and file helpers take strings. The argument must be
  // relative: joining an absolute path would drop the temp folder and lead outside it.
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as "", the same as an empty one, so a test that needs the
// file to be there must check for that itself.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The folder must exist already. The stream closes on return, so the
// bytes can be read back at once.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Fixtures live in tests/fixtures of the source tree; without the build's MP_SOURCE_DIR,
// look upwards from the working folder.
std::string FixturePath(const std::string& rel) {
#ifdef MP_SOURCE_DIR
  const fs::path fromBuild = fs::path(MP_SOURCE_DIR) / "tests" / "fixtures" / rel;
  if (fs::exists(fromBuild)) return fromBuild.string();
#endif
  // Tries the working folder and then each parent. The root is its own parent, so without the
  // check at the end of the loop the search would never stop; the check comes after the lookup so
  // that the root is tried too.
  for (fs::path dir = fs::current_path();; dir = dir.parent_path()) {
    const fs::path candidate = dir / "tests" / "fixtures" / rel;
    if (fs::exists(candidate)) return candidate.string();
    if (dir == dir.root_path()) break;
  }
  // Nothing was found; the caller gets a path it can name in its failure message.
  return "tests/fixtures/" + rel;
}

// Without a sink nothing is printed, but the history still fills, and that is what the tests look
// at.
Log QuietLog() {
  Log log;
  log.SetSink(nullptr);
  return log;
}

TEST(Prefs, ReadsSeeWritesAtOnceAndKindsDoNotMix) {
  auto backend = std::make_unique<MemoryPrefsBackend>(PrefMap{{"coinCount", 5}, {"AiName", "Mia"}});
  Prefs prefs(std::move(backend));

  EXPECT_EQ(prefs.GetInt("coinCount"), 5);
  EXPECT_EQ(prefs.GetString("AiName"), "Mia");
  // A string reads as the int default and an int as the string default.
  EXPECT_EQ(prefs.GetInt("AiName", -7), -7);
  EXPECT_EQ(prefs.GetString("coinCount", "none"), "none");
  // Absent keys read the defaults: 0 and "" unless given.
  EXPECT_FALSE(prefs.HasKey("volume"));
  EXPECT_EQ(prefs.GetInt("volume"), 0);
  EXPECT_EQ(prefs.GetInt("volume", 1), 1);
  EXPECT_EQ(prefs.GetString("volume"), "");
  // Reads do not count as changes, not even those that fell back to a default.
  EXPECT_FALSE(prefs.Dirty());

  prefs.SetInt("volume", 1);
  // A key holds one value of one kind, so the text replaces the 5 and the integer read below falls
  // back to 0.
  prefs.SetString("coinCount", "changed kind");
  EXPECT_TRUE(prefs.Dirty());
  EXPECT_EQ(prefs.GetInt("volume"), 1);
  EXPECT_EQ(prefs.GetString("coinCount"), "changed kind");
  EXPECT_EQ(prefs.GetInt("coinCount"), 0);

  prefs.DeleteKey("volume");
  EXPECT_FALSE(prefs.HasKey("volume"));
  EXPECT_TRUE(prefs.HasKey("AiName"));
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("AiName"));
  EXPECT_TRUE(prefs.All().empty());
}

TEST(Prefs, ManyWritesInOneFrameCostOneSave) {
  auto owned = std::make_unique<MemoryPrefsBackend>();
  MemoryPrefsBackend* backend = owned.get();
  Prefs prefs(std::move(owned));

  prefs.Flush();  // nothing changed: nothing saved
  EXPECT_EQ(backend->SaveCount(), 0);
  // Each step reads the value the last one wrote, so the total is 60000 only if reads see unsaved
  // changes.
  for (int i = 0; i < 60000; ++i) prefs.SetInt("coinCount", prefs.GetInt("coinCount") + 1);
  EXPECT_EQ(backend->SaveCount(), 0);
  prefs.Flush();
  // The first flush cleared the dirty mark, so this one finds nothing to save and the count stays
  // at 1.
  prefs.Flush();
  EXPECT_EQ(backend->SaveCount(), 1);
  EXPECT_FALSE(prefs.Dirty());
  EXPECT_EQ(std::get<int32_t>(backend->Stored().at("coinCount")), 60000);
  prefs.DeleteKey("absent");  // deleting nothing changes nothing
  EXPECT_FALSE(prefs.Dirty());
}

// The memory store updates its copy in place; after each save it must hold exactly what
// memory holds, whatever came, went or changed kind.
TEST(Prefs, TheMemoryStoreHoldsExactlyTheSavedValuesAsKeysComeGoAndChangeKind) {
  auto owned = std::make_unique<MemoryPrefsBackend>(
      PrefMap{{"b", 1}, {"d", "a text longer than any short string buffer"}, {"f", 3}});
  MemoryPrefsBackend* backend = owned.get();
  Prefs prefs(std::move(owned));
  // The steps run in order on one store, each starting from what the last one left, so moving one
  // changes what the later ones test.
  const std::function<void()> steps[] = {
      [&] { prefs.SetInt("b", 2); },
      [&] { prefs.SetString("a", "first"), prefs.SetInt("z", 26); },
      [&] { prefs.DeleteKey("b"), prefs.DeleteKey("z"); },
      [&] { prefs.SetInt("d", 4), prefs.SetString("f", "now a text"); },
      [&] { prefs.SetString("d", "short"), prefs.SetString("c", "between"); },
      // Keys added into room made ahead (here and in the store), one text longer than it.
      [&] {
        // The room is a forecast, not a limit: the second key has 12 characters and its text 20,
        // more than any figure given here, and both must still be stored whole.
        prefs.ReserveNewKeys(3, 8, 4);
        prefs.SetString("e", "fits"), prefs.SetString("g/longer key", "longer than its room");
      },
      [&] { prefs.SetInt("h", 8); },
      [&] { prefs.DeleteAll(); },
      [&] { prefs.SetInt("only", 1); },
  };
  int step = 0;
  for (const auto& change : steps) {
    change();
    prefs.Flush();
    // Comparing whole maps also catches a deleted key that stayed in the store or a value that
    // kept its old kind.
    EXPECT_EQ(backend->Stored(), prefs.All()) << "after step " << step;
    // Counting from 0, step 6 is the one that sets h. A step put in before it shifts this number
    // and the list of keys below.
    if (step == 6) {  // the keys added into the room read back as set
      EXPECT_EQ(prefs.GetString("e"), "fits");
      EXPECT_EQ(prefs.GetString("g/longer key"), "longer than its room");
      EXPECT_EQ(prefs.GetInt("h"), 8);
      EXPECT_EQ(prefs.All().size(), 7u);  // a, c, d, e, f, g/longer key and h
    }
    ++step;
  }
}

TEST(PrefsFile, ValuesRoundTripThroughTheFileKeepingTheirKinds) {
  TempDir dir;
  const std::string path = dir / "a/b/prefs.json";  // folders created on first save
  Log log = QuietLog();
  {
    Prefs prefs(std::make_unique<FilePrefsBackend>(path), &log);
    prefs.SetInt("coinCount", 12);
    prefs.SetInt("max", INT32_MAX);
    prefs.SetInt("min", INT32_MIN);
    prefs.SetString("AiName", "Mia");
    prefs.SetString("digits", "12");  // a string of digits stays a string
    prefs.SetString("odd", "quote \" backslash \\ newline \n é");
    prefs.SetString("empty", "");
    prefs.Flush();
  }
  // No temporary file may remain beside the target once a save has succeeded.
  for (const fs::directory_entry& e : fs::directory_iterator(dir / "a/b"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // Parsed with the JSON library rather than our own reader, so a mistake shared by our writer and
  // reader would still show.
  const nlohmann::json doc = nlohmann::json::parse(ReadFile(path));
  ASSERT_TRUE(doc.is_object());
  EXPECT_TRUE(doc["coinCount"].is_number_integer());
  EXPECT_TRUE(doc["digits"].is_string());

  Prefs again(std::make_unique<FilePrefsBackend>(path), &log);
  EXPECT_EQ(again.GetInt("coinCount"), 12);
  EXPECT_EQ(again.GetInt("max"), INT32_MAX);
  EXPECT_EQ(again.GetInt("min"), INT32_MIN);
  EXPECT_EQ(again.GetString("AiName"), "Mia");
  EXPECT_EQ(again.GetString("digits"), "12");
  // The text "12" is not converted to a number. The read gives the default and causes the single
  // log line checked at the end; reading an absent key causes none.
  EXPECT_EQ(again.GetInt("digits", -1), -1);
  EXPECT_EQ(again.GetString("odd"), "quote \" backslash \\ newline \n é");
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetInt("absent"), 0);
  EXPECT_EQ(again.GetString("absent"), "");
  // Only the text read as a number was reported (the wrong-kind test covers the line).
  ASSERT_EQ(log.History().size(), 1u);
  EXPECT_NE(log.History()[0].find("\"digits\""), std::string::npos) << log.History()[0];
}

TEST(PrefsFile, MissingFileStartsEmptyAndHandWrittenFileLoads) {
  TempDir dir;
  Log log = QuietLog();
  // A file that does not exist is a normal first start, so it is not reported.
  Prefs fresh(std::make_unique<FilePrefsBackend>(dir / "none.json"), &log);
  EXPECT_TRUE(fresh.All().empty());
  EXPECT_TRUE(log.History().empty());
  EXPECT_FALSE(fs::exists(dir / "none.json"));  // loading alone writes nothing

  const std::string saved = FixturePath("prefs/saved.json");
  // Kept to prove at the end that loading left the file alone. Nothing is set or flushed on this
  // Prefs, since a save would write over the fixture in the source tree.
  const std::string before = ReadFile(saved);
  // Stops here if the fixture was not found, as the value checks below would then fail without
  // saying why.
  ASSERT_FALSE(before.empty()) << saved;
  Prefs prefs(std::make_unique<FilePrefsBackend>(saved), &log);
  EXPECT_EQ(prefs.GetString("AiName"), "Zo\xc3\xab \"the\" Great");
  EXPECT_EQ(prefs.GetInt("PlayerRank"), -42);
  EXPECT_EQ(prefs.GetInt("coinCount"), INT32_MAX);
  EXPECT_EQ(prefs.GetInt("lowest"), INT32_MIN);
  EXPECT_EQ(prefs.GetInt("tutorial"), 1);
  EXPECT_TRUE(prefs.HasKey("empty"));
  EXPECT_TRUE(log.History().empty());
  EXPECT_EQ(ReadFile(saved), before);
}

TEST(PrefsFile, FailedSaveLogsOneLineNamingTheFileAndKeepsTheValues) {
  struct Case {
    const char* what;
    // Plain function pointers, so the lambdas in the table cannot capture anything and get the
    // folder passed in.
    std::string (*setUp)(const TempDir&);  // returns the prefs path
    void (*afterLoad)(const std::string& path);
  };
  // Each row lets the load pass as if there were no file and makes only the save fail. In the
  // long-name row 250 letters and ".json" make 255 characters, the usual longest file name, so the
  // name itself is allowed but a temporary name built by adding to it is not.
  const Case cases[] = {
      {"folder is read-only",
       [](const TempDir& d) {
         fs::create_directories(d / "locked");
         fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return d / "locked/prefs.json";
       },
       nullptr},
      {"parent is a regular file",
       [](const TempDir& d) {
         WriteFile(d / "blocker", "x");
         return d / "blocker/prefs.json";
       },
       nullptr},
      {"no temporary file can be made (its name is too long for the file system)",
       [](const TempDir& d) { return d / (std::string(250, 'p') + ".json"); }, nullptr},
      {"target turned into a folder after loading (rename fails)",
       [](const TempDir& d) { return d / "prefs.json"; },
       [](const std::string& path) { fs::create_directories(path + "/inside"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = c.setUp(dir);
    // Asked only after setUp has made the folder. It tests the actual right to write, not the
    // user's name.
    if (std::string(c.what) == "folder is read-only" &&
        ::access((dir / "locked").c_str(), W_OK) == 0) {
      continue;  // running as root: permissions do not stop writes, the other rows still run
    }
    Log log = QuietLog();
    Prefs prefs(std::make_unique<FilePrefsBackend>(path), &log);
    ASSERT_TRUE(log.History().empty());
    // Runs between loading and saving, so the load still finds nothing wrong at the path. Rows
    // without such a step hold a null pointer.
    if (c.afterLoad) c.afterLoad(path);
    prefs.SetInt("coinCount", 3);
    prefs.SetString("AiName", "Mia");
    prefs.Flush();
    prefs.Flush();  // the same failure again: no second line
    ASSERT_EQ(log.History().size(), 1u);
    EXPECT_NE(log.History()[0].find(path), std::string::npos) << log.History()[0];
    // The change still counts as unsaved after a failure, so a later flush can try again.
    EXPECT_TRUE(prefs.Dirty());
    EXPECT_EQ(prefs.GetInt("coinCount"), 3);
    EXPECT_EQ(prefs.GetString("AiName"), "Mia");
    // The walk goes into subfolders because some rows put the target one level down.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir / "."))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
          << e.path() << ": no half-written file is left behind";
  }
}

TEST(PrefsFile, UnreadableStoreIsLeftInPlaceAndNeverSavedOver) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  // A folder stands where the file should be, so there is something at the path but it cannot be
  // read as a file.
  fs::create_directories(path + "/keep");
  Log log = QuietLog();
  Prefs prefs(std::make_unique<FilePrefsBackend>(path), &log);
  ASSERT_EQ(log.Count(path), 1);
  prefs.SetInt("coinCount", 1);
  prefs.Flush();
  // The load gave the first line naming the path and the refused save the second. Unlike a damaged
  // file, this one is not moved aside, so saving has to stay blocked.
  EXPECT_EQ(log.Count(path), 2);
  EXPECT_TRUE(fs::exists(path + "/keep"));
  EXPECT_TRUE(prefs.Dirty());
}

TEST(PrefsFile, DamagedFileIsReportedOnceSetAsideAndReplacedByDefaults) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // One bad value rejects the whole file, even where another value is good: coinCount 4 beside a
  // nested object still reads as 0. 2147483648 is one more than the largest 32-bit integer. The
  // random bytes are given with a length because they contain a zero byte, which would otherwise
  // end the string early.
  const Case cases[] = {
      {"truncated JSON", "{\"coinCount\": 12, \"AiNa"},
      {"empty file", ""},
      {"random bytes", std::string("\x89\x00\xff\x13garbage\x7f\x01", 14)},
      {"a float value", "{\"coinCount\": 1.5}"},
      {"a huge integer", "{\"coinCount\": 99999999999}"},
      {"one past the int range", "{\"coinCount\": 2147483648}"},
      {"a huge negative integer", "{\"coinCount\": -99999999999}"},
      {"a boolean value", "{\"volume\": true}"},
      {"a null value", "{\"volume\": null}"},
      {"an array at top level", "[1, 2, 3]"},
      {"a number at top level", "12"},
      {"an object value", "{\"coinCount\": 4, \"nested\": {\"a\": 1}}"},
      {"an array value", "{\"coinCount\": [4]}"},
      {"text after the object", "{\"coinCount\": 4} {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "prefs.json";
    WriteFile(path, c.bytes);
    Log log = QuietLog();
    Prefs prefs(std::make_unique<FilePrefsBackend>(path), &log);

    EXPECT_TRUE(prefs.All().empty());
    EXPECT_EQ(prefs.GetInt("coinCount"), 0);
    // Falling back to defaults is not a change, so a flush now would not write a new file.
    EXPECT_FALSE(prefs.Dirty());
    ASSERT_EQ(log.History().size(), 1u);
    const std::string line(log.History()[0]);
    // The colon after the path sets this mention apart from the one in the ".damaged" name, so the
    // line must give both.
    EXPECT_NE(line.find(path + ":"), std::string::npos) << line;
    EXPECT_NE(line.find(path + ".damaged"), std::string::npos) << line;
    // The damaged bytes are kept, untouched, beside the file.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadFile(path + ".damaged"), c.bytes);

    // The damaged file was moved, so the path is free. The first save makes a new file there, adds
    // no log line and leaves the copy alone.
    prefs.SetInt("coinCount", 1);
    prefs.Flush();
    EXPECT_EQ(ReadFile(path + ".damaged"), c.bytes);
    EXPECT_EQ(log.History().size(), 1u);
    Prefs reloaded(std::make_unique<FilePrefsBackend>(path), &log);
    EXPECT_EQ(reloaded.GetInt("coinCount"), 1);
  }
}

TEST(PrefsFile, DamagedFileTakesTheNextFreeNumberWhenSetAside) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  // The plain name and number 1 are both taken, so the new copy must get number 2 and the older
  // copies must keep their bytes.
  WriteFile(path + ".damaged", "older");
  WriteFile(path + ".damaged.1", "old");
  WriteFile(path, "{oops");
  Log log = QuietLog();
  Prefs prefs(std::make_unique<FilePrefsBackend>(path), &log);
  EXPECT_EQ(ReadFile(path + ".damaged"), "older");
  EXPECT_EQ(ReadFile(path + ".damaged.1"), "old");
  EXPECT_EQ(ReadFile(path + ".damaged.2"), "{oops");
  EXPECT_EQ(log.Count(path + ".damaged.2"), 1);
}

TEST(PrefsJson, WritesOneLineWithIntegersAsNumbersAndStringsAsStrings) {
  const PrefMap values{{"coinCount", 12}, {"AiName", "Mia"}, {"neg", -3}};
  const std::string text = PrefsToJson(values);
  // Keys come out sorted by byte value, so the capital A stands before the small c whatever order
  // they were given in.
  EXPECT_EQ(text, R"({"AiName":"Mia","coinCount":12,"neg":-3})");
  PrefMap back;
  std::string problem;
  ASSERT_TRUE(ParsePrefsJson(text, back, problem)) << problem;
  EXPECT_EQ(back, values);
  EXPECT_FALSE(ParsePrefsJson("{\"x\": 0.5}", back, problem));
  // The message names the key whose value was refused, so a player's file can be mended by hand.
  EXPECT_NE(problem.find("\"x\""), std::string::npos) << problem;
  EXPECT_EQ(back, values);  // a failed parse leaves the map alone
}

// The saved text is written straight into a kept buffer; it must be the JSON library's own
// text for every kind of key and value, or a file would read back differently.
TEST(PrefsJson, WritesTextExactlyAsTheJsonLibraryDoes) {
  // Covers quotes, control characters, multi-byte text and malformed UTF-8, the places where two
  // JSON writers are most likely to differ.
  const std::string texts[] = {
      "",
      "Mia",
      "quote \" backslash \\ slash /",
      "tab\t newline\n return\r backspace\b formfeed\f",
      std::string("NUL ") + '\0' + " bell \a escape \x1b unit \x1f",
      "delete \x7f",
      "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8",
      "bad \xff\xfe byte",
      "cut \xe2\x9c",
      "surrogate \xed\xa0\x80",
      "{\"looks\": [\"like\", \"json\"]}",
  };
  // The smallest integer is written as a subtraction because 2147483648 does not fit an int before
  // the minus sign is applied.
  const int32_t numbers[] = {0, 7, -1, 2147483647, -2147483647 - 1};
  PrefMap values;
  nlohmann::json doc = nlohmann::json::object();
  int n = 0;
  for (const std::string& text : texts) {
    // Each text also serves as a key, so the escaping of keys is tested too. The number at the end
    // keeps the keys distinct.
    const std::string key = text + " " + std::to_string(n++);
    values[key] = text;
    doc[key] = text;
  }
  for (const int32_t number : numbers) {
    values["n" + std::to_string(number)] = number;
    doc["n" + std::to_string(number)] = number;
  }
  const std::string library = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  EXPECT_EQ(PrefsToJson(values), library);
  // Appending must keep what the buffer already holds; a caller that wants only the new text has
  // to empty it first.
  std::string kept = "left as it was:";
  AppendPrefsJson(values, kept);
  EXPECT_EQ(kept, "left as it was:" + library);
  EXPECT_EQ(PrefsToJson({}), "{}");
}

// The write policy the engine's end of frame applies (FlushIfDue), one table row a
// scenario: what changes at which game time, and after which frames a save is seen.
TEST(PrefsWritePolicy, ChangesAreSavedInTheirFrameExceptCoalescedOnesWhichWaitUpToASecond) {
  struct Frame {
    double now;
    std::vector<std::pair<std::string, int32_t>> sets;
    int savesAfter;  // total saves once this frame ends
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
  };
  // The wait runs from the first unsaved change, not the latest: coins set at 0.0, 0.5 and 0.9 are
  // saved at 1.0. A save takes everything with it, so the opponent set at 0.0 goes out at 62.0
  // with the coin set at 61.0.
  const Case cases[] = {
      {"a level reached is saved at the end of its frame",
       {{0.0, {{"levelNumber", 2}}, 1}, {0.1, {}, 1}}},
      {"coins arriving for 0.9 s are one save, a second after the first coin",
       {{0.0, {{"coinCount", 1}}, 0},
        {0.5, {{"coinCount", 2}}, 0},
        {0.9, {{"coinCount", 3}}, 0},
        {1.0, {}, 1},
        {1.5, {}, 1}}},
      {"a level reached carries the waiting coins with it",
       {{0.0, {{"coinCount", 5}}, 0}, {0.2, {{"levelNumber", 3}}, 1}, {1.5, {}, 1}}},
      {"the opponent waits for the next save of anything",
       {{0.0, {{"OpponentRank", 7}}, 0},
        {60.0, {}, 0},
        {61.0, {{"coinCount", 1}}, 0},
        {62.0, {}, 1}}},
      {"setting the value a key holds saves nothing",
       {{0.0, {{"levelNumber", 1}}, 0}, {0.1, {{"levelNumber", 1}}, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting level is 1, so the last row sets a value that is already there, while the rows
    // that set 2 or 3 make a real change.
    auto owned = std::make_unique<MemoryPrefsBackend>(PrefMap{{"levelNumber", 1}});
    MemoryPrefsBackend* backend = owned.get();
    Prefs prefs(std::move(owned));
    prefs.Coalesce("coinCount");
    // With an endless wait this key never makes a save due by itself; it goes along with the next
    // save or the final Flush.
    prefs.Coalesce("OpponentRank", std::numeric_limits<double>::infinity());
    for (const Frame& f : c.frames) {
      for (const auto& [key, value] : f.sets) prefs.SetInt(key, value);
      // Called after the frame's changes, as at the end of a real frame. Called before them, it
      // would save each change one frame late.
      prefs.FlushIfDue(f.now);
      EXPECT_EQ(backend->SaveCount(), f.savesAfter) << "after the frame at " << f.now << " s";
    }
    prefs.Flush();  // closing: whatever waits is saved
    EXPECT_FALSE(prefs.Dirty());
    EXPECT_EQ(backend->Stored(), prefs.All());
  }
}

TEST(PrefsWritePolicy, AFailingStoreIsTriedAgainAfterASecondNotEveryFrame) {
  auto owned = std::make_unique<MemoryPrefsBackend>();
  MemoryPrefsBackend* backend = owned.get();
  Log log = QuietLog();
  Prefs prefs(std::move(owned), &log);
  backend->FailSavesWith("disk full");
  prefs.SetInt("levelNumber", 2);
  // The frames run from 0 to 29/60, about 0.48 s. The first one fails at 0, and the rest fall
  // within the second before the next try.
  for (int frame = 0; frame < 30; ++frame) prefs.FlushIfDue(frame / 60.0);
  EXPECT_EQ(log.Count("disk full"), 1);
  // An empty text lets saves succeed again.
  backend->FailSavesWith("");
  prefs.FlushIfDue(0.9);
  // The failed try is not counted either: SaveCount goes up only when a save succeeds.
  EXPECT_EQ(backend->SaveCount(), 0) << "the retry waits a second after the failure";
  prefs.FlushIfDue(1.0);
  EXPECT_EQ(backend->SaveCount(), 1);
  EXPECT_FALSE(prefs.Dirty());
}

TEST(PrefsFile, AValueOfTheWrongKindIsNamedInOneLineAndTheFileIsKeptAside) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  // Both kinds of mismatch: a number where text is read and text where a number is read. Both are
  // legal in the file, so they come to light only when a key is read with the other kind.
  const std::string original = R"({"AiName": 7, "coinCount": "500", "levelNumber": 4})";
  WriteFile(path, original);
  Log log = QuietLog();
  Prefs prefs(std::make_unique<FilePrefsBackend>(path), &log);
  ASSERT_TRUE(log.History().empty()) << "the file itself is well formed";

  EXPECT_EQ(prefs.GetInt("coinCount"), 0);
  EXPECT_EQ(prefs.GetInt("coinCount"), 0);
  ASSERT_EQ(log.History().size(), 1u) << "one line per key, however often it is read";
  const std::string line(log.History()[0]);
  // The line must give the key, the value found, what is wrong with it and where the copy is,
  // enough to put the value back by hand.
  for (const std::string& part : {std::string("\"coinCount\""), std::string("\"500\""),
                                  std::string("not a whole number"), path + ".damaged"})
    EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
  EXPECT_EQ(ReadFile(path + ".damaged"), original) << "the original value is kept";

  EXPECT_EQ(prefs.GetString("AiName", "?"), "?");
  ASSERT_EQ(log.History().size(), 2u);
  EXPECT_NE(log.History()[1].find("\"AiName\""), std::string::npos) << log.History()[1];
  // The second mismatch relies on the copy made for the first, which already holds the whole file.
  EXPECT_FALSE(fs::exists(path + ".damaged.1")) << "one copy a run";
  EXPECT_EQ(prefs.GetInt("levelNumber"), 4);

  prefs.SetInt("coinCount", 3);  // the game goes on; the copy stays as it was
  prefs.Flush();
  EXPECT_EQ(ReadFile(path + ".damaged"), original);
}

TEST(PrefsFile, AFileBeyondTheSizeLimitIsSetAsideUnreadAndNamedWithTheLimit) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  std::string big = "{\"coinCount\": 12, \"pad\": \"";
  // The padding alone is as long as the limit, so the whole text is over it. It is still
  // well-formed JSON, so only its size can get it refused.
  big += std::string(FilePrefsBackend::kMaxBytes, 'x');
  big += "\"}";
  WriteFile(path, big);
  Log log = QuietLog();
  Prefs prefs(std::make_unique<FilePrefsBackend>(path), &log);
  EXPECT_TRUE(prefs.All().empty());
  ASSERT_EQ(log.History().size(), 1u);
  EXPECT_NE(log.History()[0].find("1 MiB limit"), std::string::npos) << log.History()[0];
  EXPECT_NE(log.History()[0].find(path + ".damaged"), std::string::npos) << log.History()[0];
  // Equal sizes show that the file was set aside whole, not cut off at the limit.
  EXPECT_EQ(fs::file_size(path + ".damaged"), big.size());

  // The game never writes a file it could not read back.
  prefs.SetString("pad", std::string(FilePrefsBackend::kMaxBytes, 'y'));
  prefs.Flush();
  // The save was refused, so the text lives only in memory and still counts as unsaved.
  EXPECT_TRUE(prefs.Dirty());
  EXPECT_EQ(log.Count("pass the 1 MiB limit"), 1);
  // The big file was moved away and the refused save put nothing in its place.
  EXPECT_FALSE(fs::exists(path));
}

TEST(PrefsFile, ASymlinkedFileKeepsItsLinkAndTheFileItLeadsToIsWritten) {
  const struct {
    const char* what;
    bool relative;
    bool chain;
  } cases[] = {{"absolute link", false, false},
               {"relative link", true, false},
               {"a link to a link", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir / "real");
    const std::string real = dir / "real/prefs.json";
    WriteFile(real, R"({"coinCount": 4})");
    std::string link = dir / "prefs.json";
    // A relative target is resolved from the folder the link is in, not from the working folder.
    fs::create_symlink(c.relative ? fs::path("real/prefs.json") : fs::path(real), link);
    if (c.chain) {
      const std::string outer = dir / "outer.json";
      // Makes two hops: outer.json leads to prefs.json, which leads to real/prefs.json. The save
      // has to follow both.
      fs::create_symlink("prefs.json", outer);
      link = outer;
    }
    Log log = QuietLog();
    {
      Prefs prefs(std::make_unique<FilePrefsBackend>(link), &log);
      EXPECT_EQ(prefs.GetInt("coinCount"), 4);
      prefs.SetInt("coinCount", 9);
      prefs.Flush();
    }
    // A save that renamed its new file onto the link's own path would turn the link into a regular
    // file and leave the real one with the old coins.
    EXPECT_TRUE(fs::is_symlink(link)) << "the link is kept";
    EXPECT_NE(ReadFile(real).find("\"coinCount\":9"), std::string::npos) << ReadFile(real);
    EXPECT_TRUE(log.History().empty());
  }
}

TEST(PrefsFile, OneWriterAtATimeHoldsTheLockAndASecondIsToldWho) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  // A name of the kind a save uses for its temporary file, left over from an earlier writer.
  WriteFile(path + ".tmp.abc123", "half a save of a writer that was killed");
  std::string error;
  {
    FilePrefsBackend first(path);
    ASSERT_TRUE(first.Lock(error)) << error;
    EXPECT_FALSE(fs::exists(path + ".tmp.abc123")) << "a killed writer's leftovers go";

    FilePrefsBackend second(path);
    EXPECT_FALSE(second.Lock(error));
    // Both backends live in this process, so the holder named is this test's own id. The lock
    // therefore keeps out a second backend even inside one program.
    EXPECT_NE(error.find("in use by another copy of the game (process " +
                         std::to_string(::getpid()) + ")"),
              std::string::npos)
        << error;
    // The same file reached through a link is the same lock.
    fs::create_symlink(path, dir / "link.json");
    // The lock belongs to the file the path finally leads to; if it went by the path as given, two
    // writers could share one file.
    FilePrefsBackend throughLink(dir / "link.json");
    EXPECT_FALSE(throughLink.Lock(error));
  }
  // The first backend was destroyed at the end of the block, and that alone freed the lock; no
  // unlock call is needed.
  FilePrefsBackend later(path);
  EXPECT_TRUE(later.Lock(error)) << "the lock ends with its holder: " << error;
}

}  // namespace
}  // namespace mp
