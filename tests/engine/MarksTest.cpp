/*
 * Tests ScriptMarkList, the timeline of action marks: loading files written by the authoring
 * writer, firing marks as the music position passes them, the per-action pending flags, recording,
 * saving with a merge into the file and a log, seeking, capacity limits, failed saves, letter case
 * in paths, and saves by several holders of one file. Helpers at the top give mark i the action 10
 * + i, read a file back record by record and drain every pending flag. Each test works in a
 * ScratchDir; most enter it, so relative names and kMarksLogFile land there. Heavy lists are made
 * on the heap.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/VKL_ByteReader.h"
#include "engine/VKL_Events.h"
#include "engine/VKL_MarksMerge.h"
#include "support/ScratchDir.h"
#include "tools/authoring/MarksWriter.h"

namespace {
// A failed write is reported by EXPECT_TRUE but the load still runs, so a test goes on with
// whatever list results.
std::unique_ptr<ScriptMarkList> LoadMarks(const std::string& path, const std::vector<ScriptMark>& marks) {
  std::string error;
  EXPECT_TRUE(WriteMarksFile(path, marks, error)) << error;
  auto list = std::make_unique<ScriptMarkList>();
  list->LoadFile(path.c_str());
  return list;
}

// Positions {1000, 1100, 1200} become marks with actions 10, 11, 12, so expected actions read as
// index + 10.
std::vector<ScriptMark> MarksAt(const std::vector<uint32_t>& positions) {
  std::vector<ScriptMark> marks;
  for (size_t i = 0; i < positions.size(); ++i) marks.push_back(MakeMark(positions[i], static_cast<int32_t>(10 + i)));
  return marks;
}

// Reads until ReadMarkRecord refuses a record; a file that cannot be opened gives an empty list.
std::vector<ScriptMark> ReadAll(const std::string& path) {
  std::vector<ScriptMark> marks;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return marks;
  ByteReader reader(f);
  auto mark = std::make_unique<ScriptMark>();
  while (ReadMarkRecord(reader, *mark)) marks.push_back(*mark);
  std::fclose(f);
  return marks;
}

// Returns the file's raw bytes; a file that cannot be opened gives an empty string.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The actions whose pending flags are set, taking them.
std::vector<int> TakeAllPending(ScriptMarkList& list) {
  // Asks every action from 0 to kMarkCapacity − 1; taking a flag clears it, so a second call
  // returns nothing.
  std::vector<int> taken;
  for (int a = 0; a < kMarkCapacity; ++a)
    if (list.TakePending(a)) taken.push_back(a);
  return taken;
}
}  // namespace

TEST(Marks, FireStrictlyAfterThePositionOneMarkPerCall) {
  ScratchDir dir;
  auto list = LoadMarks(dir / "a.bin", MarksAt({1000, 1100, 1200}));
  ASSERT_EQ(list->LoadedCount(), 3);
  // Firing is strictly after: a mark at 1000 does not fire at position 1000, only from 1001.
  EXPECT_FALSE(list->FireNext(1000));
  EXPECT_TRUE(list->FireNext(1001));
  EXPECT_EQ(TakeAllPending(*list), std::vector<int>{10});
  EXPECT_FALSE(list->TakePending(10));
  // Music far past both remaining marks: they fire on successive calls.
  EXPECT_TRUE(list->FireNext(5000));
  EXPECT_TRUE(list->FireNext(5000));
  EXPECT_EQ(TakeAllPending(*list), (std::vector<int>{11, 12}));
  // Once every mark has fired, even the largest position fires nothing.
  EXPECT_FALSE(list->FireNext(0xFFFFFFFFu));
}

TEST(Marks, MissingFileIsCreatedEmptyAndTruncatedRecordIsDropped) {
  ScratchDir dir;
  auto owner = std::make_unique<ScriptMarkList>();
  ScriptMarkList& list = *owner;
  // Loading a path that does not exist creates it as an empty marks file.
  list.LoadFile((dir / "none.bin").c_str());
  EXPECT_TRUE(std::filesystem::exists(dir / "none.bin"));
  EXPECT_EQ(list.LoadedCount(), 0);
  EXPECT_FALSE(list.FireNext(100));

  std::vector<uint8_t> bytes = EncodeMarks(MarksAt({100, 200}));
  // Dropping the last byte cuts the second record, so only the first of the two loads.
  bytes.resize(bytes.size() - 1);
  std::ofstream(dir / "cut.bin", std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), bytes.size());
  // The same list is loaded again; the count shows the new file replaces the old content.
  list.LoadFile((dir / "cut.bin").c_str());
  EXPECT_EQ(list.LoadedCount(), 1);
}

TEST(Marks, SaveMergesRecordedMarksByPositionAndLogsThem) {
  ScratchDir dir;
  dir.EnterIt();
  auto list = LoadMarks("actions.bin", {MakeMark(1000, 1), MakeMark(2000, 2)});
  // Recorded before the first loaded mark, so the save has to interleave old and new marks.
  list->RecordMark(500, 3);
  list->RecordMark(1500, 4);
  list->SaveFile("actions.bin");

  const std::vector<ScriptMark> saved = ReadAll("actions.bin");
  ASSERT_EQ(saved.size(), 4u);
  // Old marks 1000 (1) and 2000 (2) and new marks 500 (3) and 1500 (4) come out sorted by
  // position.
  const uint32_t positions[] = {500, 1000, 1500, 2000};
  const int32_t actions[] = {3, 1, 4, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(saved[i].position, positions[i]);
    EXPECT_EQ(saved[i].action, actions[i]);
  }
  // The log gets one line per saved mark, new ones tagged *New*; marks without an fft block log
  // −1.000000.
  EXPECT_EQ(FileText(kMarksLogFile),
            "\nPosition *New* 500 \tAction number *New* 3 \tfftData *New* -1.000000"
            "\nOld Position 1000\tOld Action number 1\tOld fftData -1.000000"
            "\nPosition *New* 1500 \tAction number *New* 4 \tfftData *New* -1.000000"
            "\nOld Position 2000\tOld Action number 2\tOld fftData -1.000000");
  // No temporary ".saving" file is left behind after a successful save.
  EXPECT_FALSE(std::filesystem::exists("actions.bin.saving"));
}

TEST(Marks, FftBlockSurvivesLoadSaveLoad) {
  ScratchDir dir;
  dir.EnterIt();
  std::vector<ScriptMark> marks = {MakeMark(100, 1), MakeMark(200, 2)};
  marks[1].fft.hasFftData = 1;
  // 0.25 × i − 3 gives every value a different number, so a shifted or partly copied block fails
  // the memcmp.
  for (int i = 0; i < kFftValues; ++i) marks[1].fft.fftData[i] = 0.25f * i - 3.0f;
  auto list = LoadMarks("a.bin", marks);
  list->SaveFile("a.bin");
  list->LoadFile("a.bin");
  ASSERT_EQ(list->LoadedCount(), 2);
  // A mark saved without an fft block reads back with hasFftData 0 and −1 as its first value.
  EXPECT_EQ(list->FftAt(0).hasFftData, 0);
  EXPECT_EQ(list->FftAt(0).fftData[0], -1.0f);
  ASSERT_EQ(list->FftAt(1).hasFftData, 1);
  EXPECT_EQ(0, std::memcmp(list->FftAt(1).fftData, marks[1].fft.fftData, sizeof marks[1].fft.fftData));
  // With two marks the saved file is exactly the header plus kMarkMaxBytes.
  EXPECT_EQ(std::filesystem::file_size("a.bin"), kMarkHeaderBytes + kMarkMaxBytes);
}

TEST(Marks, RecordingWithoutLoadedMarksFillsTheMainTable) {
  ScratchDir dir;
  dir.EnterIt();
  auto list = std::make_unique<ScriptMarkList>();
  list->RecordMark(0, 5);    // the first mark may sit at 0
  list->RecordMark(0, 6);    // a later one at 0 is dropped
  list->RecordMark(300, 7);
  list->RecordMark(200, 8);  // recorded after seeking back: goes before 300
  // Three recordings are kept; they raise the cursor but not LoadedCount, and FireNext does not
  // replay them.
  EXPECT_EQ(list->Cursor(), 3);
  EXPECT_EQ(list->LoadedCount(), 0);
  EXPECT_FALSE(list->FireNext(1000));
  list->SaveFile("out.bin");
  const std::vector<ScriptMark> saved = ReadAll("out.bin");
  ASSERT_EQ(saved.size(), 3u);
  // The first recording is the one at 0 (action 5); the second at 0 is gone.
  EXPECT_EQ(saved[0].action, 5);
  EXPECT_EQ(saved[1].position, 200u);
  EXPECT_EQ(saved[2].position, 300u);
}

// An author seeks back and records again: the file comes out ordered by
// position (equal positions in the order recorded), and replay follows it.
TEST(Marks, MarksRecordedAfterSeekingBackAreSavedAndReplayedInOrder) {
  ScratchDir dir;
  dir.EnterIt();
  auto list = LoadMarks("a.bin", {MakeMark(1000, 1), MakeMark(4000, 2)});
  // Recorded out of order, including two at 2500 and one before every loaded mark.
  for (const auto& [position, action] : std::vector<std::pair<uint32_t, int>>{
           {3000, 10}, {3500, 11}, {2000, 12}, {2500, 13}, {2500, 14}, {500, 15}})
    list->RecordMark(position, action);
  ASSERT_TRUE(list->SaveFile("a.bin"));
  std::vector<uint32_t> positions;
  std::vector<int> actions;
  for (const ScriptMark& m : ReadAll("a.bin")) {
    positions.push_back(m.position);
    actions.push_back(m.action);
  }
  // Equal positions keep the order they were recorded in: 13 before 14 at 2500.
  EXPECT_EQ(positions, (std::vector<uint32_t>{500, 1000, 2000, 2500, 2500, 3000, 3500, 4000}));
  EXPECT_EQ(actions, (std::vector<int>{15, 1, 12, 13, 14, 10, 11, 2}));

  // A file saved out of order (by an earlier version) replays by position.
  list = LoadMarks("old.bin", {MakeMark(3000, 1), MakeMark(1000, 2), MakeMark(2000, 3), MakeMark(1000, 4)});
  std::vector<int> fired;
  // Steps the position by 100 and drains every firing at each step, so marks at one position are
  // all caught.
  for (uint32_t p = 0; p < 5000; p += 100)
    while (list->FireNext(p))
      for (int a : TakeAllPending(*list)) fired.push_back(a);
  // By position: 1000 (2), 1000 (4), 2000 (3), 3000 (1); the two marks at 1000 fire in file order.
  EXPECT_EQ(fired, (std::vector<int>{2, 4, 3, 1}));
}

TEST(Marks, SaveLockKeepsTheFile) {
  ScratchDir dir;
  dir.EnterIt();
  auto list = LoadMarks("a.bin", MarksAt({100}));
  list->RecordMark(50, 1);
  list->SetSaveLocked(true);
  list->SaveFile("a.bin");
  // While the save is locked, SaveFile leaves the file with its one loaded mark.
  EXPECT_EQ(ReadAll("a.bin").size(), 1u);
  list->ClearMarks();
  // ClearMarks also releases the save lock.
  EXPECT_FALSE(list->SaveLocked());
}

// One seek case: mark positions (action 10 + index), marks fired before the seek, target position,
// and the cursor and pending actions expected after it.
struct SeekCase {
  const char* name;
  std::vector<uint32_t> positions;
  int firedBefore;  // FireNext calls past every mark before the seek
  uint32_t target;
  int cursorAfter;
  std::vector<int> pendingAfter;  // actions are 10 + index
};

// Every backward case expects no pending flags; only forward seeks flag marks.
TEST(Marks, SeekFollowsMusicJumps) {
  const SeekCase cases[] = {
      {"forward: all passed but the last at or below the target", {100, 200, 300, 400}, 0, 350, 3, {10, 11}},
      {"forward onto a mark position", {100, 200, 300, 400}, 0, 300, 3, {10, 11}},
      {"forward past every mark ends on the last", {100, 200, 300}, 0, 1000, 2, {10, 11}},
      {"forward with equal positions delays the advance", {100, 100, 100, 200, 500}, 0, 300, 4, {10}},
      {"backward onto the last mark below the target", {100, 200, 300, 400}, 3, 250, 1, {}},
      {"backward at or below mark 1 leaves the cursor", {100, 200, 300, 400}, 3, 150, 3, {}},
      {"backward after every mark fired", {100, 200, 300}, 3, 250, 1, {}},
  };
  ScratchDir dir;
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reloads a fresh list from the same file name, so no state carries between cases.
    auto list = LoadMarks(dir / "s.bin", MarksAt(c.positions));
    // Firing at the largest position fires one mark per call, so firedBefore is the number of
    // marks already passed.
    for (int i = 0; i < c.firedBefore; ++i) ASSERT_TRUE(list->FireNext(0xFFFFFFFFu));
    // Drains the flags from those firings, so only flags the seek sets are checked.
    TakeAllPending(*list);
    list->SeekTo(c.target);
    EXPECT_EQ(list->Cursor(), c.cursorAfter);
    EXPECT_EQ(TakeAllPending(*list), c.pendingAfter);
  }
}

TEST(Marks, RefusesWhatWouldOverrunTheTables) {
  ScratchDir dir;
  std::vector<ScriptMark> many;
  // One mark more than the table holds; the load keeps kMarkCapacity of them.
  for (uint32_t i = 0; i < kMarkCapacity + 1; ++i) many.push_back(MakeMark(i + 1, 7));
  auto list = LoadMarks(dir / "many.bin", many);
  EXPECT_EQ(list->LoadedCount(), kMarkCapacity);
  // Action numbers equal to the capacity or negative are refused rather than read past the flag
  // table.
  EXPECT_FALSE(list->TakePending(kMarkCapacity));
  EXPECT_FALSE(list->TakePending(-1));

  for (uint32_t i = 0; i < kMarkCapacity + 10; ++i) list->RecordMark(i + 1, 3);
  // Recordings stop at kMarkCapacity even after ten more calls.
  EXPECT_EQ(list->NewCount(), kMarkCapacity);
  list->RecordMark(0xFFFFFF00u, 4096);
  list->ClearMarks();
  list->RecordMark(5, -3);
  // A negative action is not recorded, so the cursor stays at 0 after ClearMarks.
  EXPECT_EQ(list->Cursor(), 0);
}

// Marks the engine cannot perform are still the author's: a save writes
// them back unchanged. A file with more marks than the table holds cannot
// be saved without dropping some, so the save is refused and the file kept.
TEST(Marks, ASaveNeverDropsWhatTheFileHeld) {
  ScratchDir dir;
  dir.EnterIt();
  std::vector<ScriptMark> marks = MarksAt({10, 20});
  // The file holds 10 (action 10), 15 (action 5000), 20 (action 11) and 30 (action −1, with an fft
  // block).
  marks.insert(marks.begin() + 1, MakeMark(15, 5000));
  marks.push_back(MakeMark(30, -1));
  marks[3].fft.hasFftData = 1;
  for (int i = 0; i < kFftValues; ++i) marks[3].fft.fftData[i] = 0.5f * i;
  testing::internal::CaptureStderr();
  auto list = LoadMarks("bad.bin", marks);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vesk: action marks: a mark with an action number outside 0-4095 is kept but never performed\n");
  EXPECT_EQ(list->LoadedCount(), 4);
  std::vector<int> fired;
  while (list->FireNext(1000))
    for (int a : TakeAllPending(*list)) fired.push_back(a);
  // Only actions 10 and 11 fire; the out-of-range marks are passed without flags.
  EXPECT_EQ(fired, (std::vector<int>{10, 11}));
  list->RecordMark(25, 3);
  ASSERT_TRUE(list->SaveFile("bad.bin"));
  // The recording at 25 goes between 20 and 30; the out-of-range marks, including the fft block,
  // are written back unchanged.
  std::vector<uint8_t> expected = EncodeMarks({marks[0], marks[1], marks[2], MakeMark(25, 3), marks[3]});
  EXPECT_EQ(FileText("bad.bin"), std::string(expected.begin(), expected.end()));

  std::vector<ScriptMark> many;
  for (uint32_t i = 0; i < kMarkCapacity + 3; ++i) many.push_back(MakeMark(i + 1, 7));
  testing::internal::CaptureStderr();
  list = LoadMarks("many.bin", many);
  const std::string before = FileText("many.bin");
  list->RecordMark(5, 8);
  // Saving would drop the marks beyond capacity, so SaveFile returns false and the file's bytes
  // stay as they were.
  EXPECT_FALSE(list->SaveFile("many.bin"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(FileText("many.bin"), before);
  EXPECT_NE(said.find("ScriptMarks Can't be saved\nmany.bin: it holds more than 4096 marks"), std::string::npos)
      << said;
}

// A save that fails (here: the disk refuses more than 1 KiB) keeps the
// file and the recorded marks; the Home key reloads the timeline, and the
// next save that succeeds writes every mark, in position order.
TEST(Marks, FailedThenSuccessfulSaveKeepsEveryMarkInOrder) {
  ScratchDir dir;
  dir.EnterIt();
  // Gives the log known contents, so a failed save can be shown to leave it alone.
  std::ofstream(kMarksLogFile) << "the previous log";
  auto list = LoadMarks("a.bin", MarksAt({100, 5000}));
  std::vector<uint32_t> recorded;
  // Positions 3000 down to 220 in steps of 20: 140 recordings, each before the previous one.
  for (uint32_t p = 3000; p > 200; p -= 20) {  // recorded after seeking back, step by step
    list->RecordMark(p, 1);
    recorded.push_back(p);
  }
  const std::string before = FileText("a.bin");

  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 1024;
  // With SIGXFSZ ignored, a write past the 1024-byte limit fails with an error instead of ending
  // the process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  testing::internal::CaptureStderr();
  const bool first = list->SaveFile("a.bin");
  const std::string err = testing::internal::GetCapturedStderr();
  // Limits and handler are restored at once, so the checks and later saves write normally.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(first);
  EXPECT_EQ(FileText("a.bin"), before);
  EXPECT_EQ(FileText(kMarksLogFile), "the previous log");
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_NE(entry.path().extension(), ".saving") << entry.path();
  EXPECT_NE(err.find("FATAL Demoengine ERROR: ScriptMarks Can't be saved\na.bin: File too large"), std::string::npos)
      << err;

  // What the Home key does after saving: empty the list and load the file.
  list->ClearMarks();
  list->LoadFile("a.bin");
  // The file still holds only 100 and 5000; the 140 unsaved recordings survive ClearMarks and the
  // reload, as the sorted list below shows.
  EXPECT_EQ(list->LoadedCount(), 2);
  list->RecordMark(4000, 2);
  ASSERT_TRUE(list->SaveFile("a.bin"));
  std::vector<uint32_t> expected = {100, 4000, 5000};
  expected.insert(expected.end(), recorded.begin(), recorded.end());
  // 143 positions in all: the two loaded marks, 4000 and the 140 earlier recordings.
  std::sort(expected.begin(), expected.end());
  std::vector<uint32_t> positions;
  for (const ScriptMark& m : ReadAll("a.bin")) positions.push_back(m.position);
  EXPECT_EQ(positions, expected);
  EXPECT_NE(FileText(kMarksLogFile).find("Position *New* 4000"), std::string::npos);

  // Saved: the next reload starts from the file alone.
  list->ClearMarks();
  list->LoadFile("a.bin");
  // After a successful save, a reload leaves nothing unsaved.
  EXPECT_EQ(list->NewCount(), 0);
  EXPECT_EQ(list->LoadedCount(), static_cast<int>(expected.size()));
}

TEST(Marks, FailedSaveKeepsThePreviousFile) {
  ScratchDir dir;
  dir.EnterIt();
  auto list = LoadMarks("a.bin", MarksAt({100, 200}));
  // Positions 300 to 2990 in steps of 10: 270 recordings, enough to pass the 1 KiB limit.
  for (uint32_t p = 300; p < 3000; p += 10) list->RecordMark(p, 1);
  const std::string before = FileText("a.bin");

  // Let the file system refuse writes past 1 KiB, so the save fails midway.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 1024;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  testing::internal::CaptureStderr();
  list->SaveFile("a.bin");
  const std::string err = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(FileText("a.bin"), before);
  EXPECT_FALSE(std::filesystem::exists("a.bin.saving"));
  EXPECT_NE(err.find("FATAL Demoengine ERROR"), std::string::npos);
  EXPECT_NE(err.find("ScriptMarks Can't be saved"), std::string::npos);
}

TEST(Marks, SaveAndLoadMeanOneFileWhateverTheLetterCase) {
  ScratchDir dir;
  dir.EnterIt();
  std::filesystem::create_directory("escena");
  auto list = LoadMarks("escena/actions.bin", MarksAt({100}));
  list->RecordMark(50, 1);
  // Saving under "Actions.bin" writes into the existing "actions.bin" instead of making a second
  // file.
  list->SaveFile("escena/Actions.bin");
  EXPECT_FALSE(std::filesystem::exists("escena/Actions.bin"));
  EXPECT_EQ(ReadAll("escena/actions.bin").size(), 2u);

  // Renamed to capitals, the file is still found under its lowercase name and is not created
  // again.
  std::filesystem::rename("escena/actions.bin", "escena/ACTIONS.BIN");
  list->LoadFile("escena/actions.bin");
  EXPECT_EQ(list->LoadedCount(), 2);
  EXPECT_FALSE(std::filesystem::exists("escena/actions.bin"));
}

namespace {
std::vector<std::pair<uint32_t, int>> PositionsAndActions(const std::vector<ScriptMark>& marks) {
  std::vector<std::pair<uint32_t, int>> out;
  for (const ScriptMark& m : marks) out.push_back({m.position, m.action});
  return out;
}

std::vector<ScriptMark> Marks(const std::vector<std::pair<uint32_t, int>>& marks) {
  std::vector<ScriptMark> out;
  for (const auto& [position, action] : marks) out.push_back(MakeMark(position, action));
  return out;
}
}  // namespace

// MergeMarks takes the base the instance loaded, its own marks and the file's current marks;
// `added` flags the merged marks that came from this instance only. For example, base {10}, mine
// adds 30 and theirs adds 20: merged 10, 20, 30 with only 30 flagged. Marks count as a multiset,
// so one deleted copy of two removes one.
TEST(MarksMerge, TheFileKeepsWhatOthersDidAndTakesWhatThisInstanceAddedDeletedOrMoved) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, int>> base, mine, theirs, merged;
    std::vector<bool> added;
  };
  const Case cases[] = {
      {"both added",
       {{10, 1}},
       {{10, 1}, {30, 3}},
       {{10, 1}, {20, 2}},
       {{10, 1}, {20, 2}, {30, 3}},
       {false, false, true}},
      {"deleted here, added there",
       {{10, 1}, {20, 2}},
       {{20, 2}},
       {{10, 1}, {20, 2}, {40, 4}},
       {{20, 2}, {40, 4}},
       {false, false}},
      {"deleted there stays deleted",
       {{10, 1}, {20, 2}},
       {{10, 1}, {20, 2}, {25, 5}},
       {{20, 2}},
       {{20, 2}, {25, 5}},
       {false, true}},
      {"moved and action changed here",
       {{10, 1}, {20, 2}},
       {{15, 1}, {20, 7}},
       {{10, 1}, {20, 2}, {50, 9}},
       {{15, 1}, {20, 7}, {50, 9}},
       {true, true, false}},
      {"same position: the file's first", {}, {{20, 8}}, {{20, 2}}, {{20, 2}, {20, 8}}, {false, true}},
      {"one of two copies deleted", {{10, 1}, {10, 1}}, {{10, 1}}, {{10, 1}, {10, 1}}, {{10, 1}}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> added;
    const std::vector<ScriptMark> merged = MergeMarks(Marks(c.base), Marks(c.mine), Marks(c.theirs), &added);
    EXPECT_EQ(PositionsAndActions(merged), c.merged);
    EXPECT_EQ(added, c.added);
  }
  // An fft block makes a mark another one.
  std::vector<ScriptMark> withFft = Marks({{10, 1}});
  withFft[0].fft.hasFftData = 1;
  for (float& v : withFft[0].fft.fftData) v = 2.0f;
  // Mine changed the mark only by adding an fft block; the merge keeps one mark, with the block,
  // rather than both.
  const std::vector<ScriptMark> merged = MergeMarks(Marks({{10, 1}}), withFft, Marks({{10, 1}}));
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].fft.hasFftData, 1);
}

// Two instances of the show on one marks file, each saving and taking the
// other's saves: no mark either recorded or deleted is lost or comes back.
TEST(Marks, TwoInstancesOnOneFileKeepEachOthersMarks) {
  ScratchDir dir;
  dir.EnterIt();
  auto a = LoadMarks("actions.bin", Marks({{100, 1}, {200, 2}}));
  auto b = std::make_unique<ScriptMarkList>();
  // B loads before A saves, so B's base lacks A's mark at 150.
  b->LoadFile("actions.bin");

  a->RecordMark(150, 3);
  ASSERT_TRUE(a->SaveFile("actions.bin"));
  b->RecordMark(250, 4);
  // B saves before it has seen A's save: A's mark stays.
  ASSERT_TRUE(b->SaveFile("actions.bin"));
  EXPECT_EQ(PositionsAndActions(ReadAll("actions.bin")),
            (std::vector<std::pair<uint32_t, int>>{{100, 1}, {150, 3}, {200, 2}, {250, 4}}));

  // A deletes the mark at 200 (as the console does) and takes B's save: B's
  // mark joins, the deletion is kept, and A's save writes both.
  std::vector<ScriptMark> edited;
  a->CollectMarks(edited);
  // Index 2 of A's timeline (100, 150, 200) is the mark at 200.
  edited.erase(edited.begin() + 2);
  a->ReplaceMarks(edited, 0);
  a->MergeFileMarks(ReadAll("actions.bin"), 0);
  std::vector<ScriptMark> playing;
  a->CollectMarks(playing);
  const std::vector<std::pair<uint32_t, int>> expected = {{100, 1}, {150, 3}, {250, 4}};
  EXPECT_EQ(PositionsAndActions(playing), expected);
  ASSERT_TRUE(a->SaveFile("actions.bin"));
  EXPECT_EQ(PositionsAndActions(ReadAll("actions.bin")), expected);

  // B, whose timeline still has the mark at 200, does not bring it back.
  b->RecordMark(300, 5);
  ASSERT_TRUE(b->SaveFile("actions.bin"));
  EXPECT_EQ(PositionsAndActions(ReadAll("actions.bin")),
            (std::vector<std::pair<uint32_t, int>>{{100, 1}, {150, 3}, {250, 4}, {300, 5}}));
}

// Saves racing each other (each holder on its own thread, locking the file
// as another process would) all land: the file ends with every mark.
TEST(Marks, SavesAtTheSameMomentNeverLoseAMark) {
  ScratchDir dir;
  dir.EnterIt();
  constexpr int kRounds = 25;
  std::string error;
  // Writes an empty file first, so both threads load an existing file.
  ASSERT_TRUE(WriteMarksFile("actions.bin", {}, error)) << error;
  // Each thread has its own list and records 25 positions two apart: one thread the even ones from
  // 1000, the other the odd ones from 1001, so together they fill 1000 to 1049 with no gaps.
  auto record = [](uint32_t first) {
    auto list = std::make_unique<ScriptMarkList>();
    list->LoadFile("actions.bin");
    for (int i = 0; i < kRounds; ++i) {
      list->RecordMark(first + 2 * i, 1);
      list->SaveFile("actions.bin");
    }
  };
  std::thread one(record, 1000);
  std::thread two(record, 1001);
  one.join();
  two.join();
  std::vector<uint32_t> positions;
  for (const ScriptMark& m : ReadAll("actions.bin")) positions.push_back(m.position);
  std::vector<uint32_t> expected;
  for (uint32_t p = 1000; p < 1000 + 2 * kRounds; ++p) expected.push_back(p);
  EXPECT_EQ(positions, expected);
  // The lock file is looked up under a different letter case of the marks file's name.
  EXPECT_TRUE(std::filesystem::exists(MarksLockPath("Actions.bin")));
}
