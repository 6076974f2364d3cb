// Loading the script: how lines become chunks, codes and records, and the file-level cases.
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/TextRoutines.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/System.h"
#include "script/ADVCommandLayout.h"
#include "script/ADVEngine.h"
#include "script/ADVScriptLoader.h"
#include "support/TestSupport.h"

using namespace halvenne;

namespace {

bool HasWarning(const std::vector<std::string>& warnings, const std::string& part) {
    for (const std::string& w : warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// A chunk's records as text, each value named as the script names its field, so that one
// table can hold what every keyword's line gives.
class Describer {
  public:
    Describer& Add(const char* kind) {
        out_ += (out_.empty() ? "" : "; ") + std::string(kind);
        return *this;
    }
    Describer& Num(const char* name, int64_t v) { return Value(name, std::to_string(v)); }
    Describer& Sec(float seconds) {
        std::ostringstream s;
        s << seconds << "s";
        return Value("", s.str());
    }
    Describer& Str(const char* name, const std::u16string& text) {
        return Value(name, "'" + WideToUtf8(text) + "'");
    }
    const std::string& str() const { return out_; }

  private:
    Describer& Value(const char* name, const std::string& value) {
        out_ += std::string(" ") + name + (*name ? "=" : "") + value;
        return *this;
    }
    std::string out_;
};

std::string Describe(const ADVChunk& c, const ADVLabelTable& labels) {
    Describer d;
    for (const auto& t : c.textQueue) d.Add("text").Str("", t);
    for (int32_t ms : c.waitQueue) d.Add("wait").Num("ms", ms);
    if (!c.speakerName.empty()) d.Add("speaker").Str("", c.speakerName);
    for (const auto& r : c.charaShowQueue) {
        d.Add("charaShow").Num("slot", r.slot).Num("face", r.face).Num("type", r.showType);
        d.Sec(r.seconds).Str("file", r.fileName);
    }
    for (const auto& r : c.charaFaceQueue) d.Add("charaFace").Num("a", r.first).Num("b", r.second);
    for (const auto& r : c.charaDelQueue)
        d.Add("charaDel").Num("slot", r.slot).Num("type", r.delType).Sec(r.seconds);
    for (const auto& r : c.bgQueue) {
        d.Add("bg").Num("x1", r.x1).Num("y1", r.y1).Num("x2", r.x2).Num("y2", r.y2);
        d.Num("type", r.type).Sec(r.seconds).Str("file", r.fileName);
    }
    for (const auto& r : c.selectionAddQueue) {
        d.Add("choice").Str("caption", r.caption).Str("conditions", r.conditions);
        d.Str("effects", r.effects).Str("label", r.label);
    }
    for (const auto& r : c.musicPlayQueue) {
        d.Add("music").Num("value", r.value).Sec(r.seconds).Str("file", r.fileName);
        d.Num("sample", r.startSample);
    }
    for (const auto& r : c.musicStopQueue)
        d.Add("musicStop")
            .Num("value", r.value)
            .Sec(r.seconds)
            .Num("a", r.first)
            .Num("b", r.second);
    for (const auto& t : c.sePlayQueue) d.Add("se").Str("", t);
    for (const auto& r : c.jumpQueue)
        d.Add("jump")
            .Str("conditions", r.conditions)
            .Str("effects", r.effects)
            .Str("label", r.label);
    for (const auto& r : c.girlfriendShowQueue)
        d.Add("girlfriendShow").Num("face", r.face).Num("type", r.showType).Sec(r.seconds);
    for (int32_t face : c.girlfriendFaceQueue) d.Add("girlfriendFace").Num("face", face);
    for (const auto& r : c.girlfriendDelQueue)
        d.Add("girlfriendDel").Num("type", r.delType).Sec(r.seconds);
    for (const auto& t : c.selectionExpQueue) d.Add("selectionExp").Str("", t);
    for (const auto& [name, at] : labels)
        d.Add("label").Str("", name).Num("chunk", at.chunk).Num("command", at.command);
    return d.str();
}

}  // namespace

// Every keyword of the script with its code and, for each count of fields that reads
// differently, the record its line gives ("" for commands without arguments).
struct KeywordCase {
    const char* line;
    int32_t code;
    const char* record;
};
const KeywordCase kKeywordCases[] = {
    {"[Text]はい、そうです", 1, "text 'はい、そうです'"},  // the wide comma is text
    {"[Text]Yes, I do", 1, "text 'Yes'"},
    {"[Text]", 1, "text ''"},
    {"[Text]\\nline", 1, "text '\\nline'"},
    {"[TextDel]x", 2, ""},
    {"[TextBoxShow]", 3, ""},
    {"[TextBoxDel]", 4, ""},
    {"[Click]", 5, ""},
    {"[Tempo]-5,7", 6, "wait ms=-5"},
    {"[Wait]1000", 7, "wait ms=1000"},
    {"[Wait]1000\r", 7, "wait ms=1000"},  // CR LF line end
    {"[Wait] 1000", 7, "wait ms=0"},      // a blank makes the number unreadable
    {"[Wait]", 7, "wait ms=0"},
    {"[Wait]99999999999", 7, "wait ms=0"},  // beyond 32 bits
    {"[Name]A,B", 8, "speaker 'A'"},
    {"[CharaShow]2,3,1,1500,a.png", 9, "charaShow slot=2 face=3 type=1 1.5s file='a.png'"},
    {"[CharaShow]2,3,1,a.png", 9, "charaShow slot=2 face=3 type=1 0s file='a.png'"},
    {"[CharaShow]2,3,a.png", 9, "charaShow slot=2 face=3 type=0 0s file='a.png'"},
    {"[CharaShow]2,a.png", 9, "charaShow slot=2 face=0 type=0 0s file='a.png'"},
    {"[CharaShow]a.png", 9, "charaShow slot=0 face=0 type=0 0s file='a.png'"},
    {"[CharaFace]1,2,3", 10, "charaFace a=1 b=2"},
    {"[CharaFace]1", 10, "charaFace a=1 b=0"},
    {"[CharaDel]2,3,500", 11, "charaDel slot=2 type=3 0.5s"},
    {"[CharaDel]2,3", 11, "charaDel slot=2 type=3 0s"},
    {"[CharaDel]2", 11, "charaDel slot=2 type=0 0s"},
    {"[BG]0,0,400,300,1,1000,bg.png", 12, "bg x1=0 y1=0 x2=400 y2=300 type=1 1s file='bg.png'"},
    {"[BG]1,2,3,4,5,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=4 0.005s file='bg.png'"},
    {"[BG]9,9,2,500,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=2 0.5s file='bg.png'"},
    {"[BG]9,2,500,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=2 0.5s file='bg.png'"},
    {"[BG]3,250,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=3 0.25s file='bg.png'"},
    {"[BG]2,bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=2 0s file='bg.png'"},
    {"[BG]bg.png", 12, "bg x1=0 y1=0 x2=800 y2=600 type=0 0s file='bg.png'"},
    {"[SelectionAdd]はい,HP>=1,HP-1,yes", 13,
     "choice caption='はい' conditions='HP>=1' effects='HP-1' label='yes'"},
    {"[SelectionAdd]はい,HP-1,yes", 13,
     "choice caption='はい' conditions='' effects='HP-1' label='yes'"},
    {"[SelectionAdd]はい,yes", 13, "choice caption='はい' conditions='' effects='' label='yes'"},
    {"[SelectionAdd]はい", 13, "choice caption='はい' conditions='' effects='' label='はい'"},
    {"[SelectionStandby]", 14, ""},
    {"[MusicPlay]1,2000,a.ogg,900", 15, "music value=1 2s file='a.ogg' sample=0"},
    {"[MusicPlay]3,a.ogg", 15, "music value=3 0s file='a.ogg' sample=0"},
    {"[MusicPlay]a.ogg", 15, "music value=0 0s file='a.ogg' sample=0"},
    {"[MusicPlayMiddle]0,0,a.ogg,5000000000", 16,
     "music value=0 0s file='a.ogg' sample=5000000000"},
    {"[MusicPlayMiddle]0,500,a.ogg", 16, "music value=0 0.5s file='a.ogg' sample=0"},
    {"[MusicPlayMiddle]3,a.ogg", 16, "music value=3 0s file='a.ogg' sample=0"},
    {"[MusicPlayMiddle]a.ogg", 16, "music value=0 0s file='a.ogg' sample=0"},
    {"[MusicStop]1,2000,5,7", 17, "musicStop value=1 2s a=5 b=7"},
    {"[MusicStop]1,2000,7", 17, "musicStop value=1 2s a=0 b=7"},  // three fields fill b
    {"[MusicStop]1,2000", 17, "musicStop value=1 2s a=0 b=0"},
    {"[MusicStop]1", 17, "musicStop value=1 0s a=0 b=0"},
    {"[SEPlay]a.wav,b.wav", 18, "se 'a.wav'"},
    {"[Jump]RC1=1,DA=2,x", 19, "jump conditions='RC1=1' effects='DA=2' label='x'"},
    {"[Jump]RC1=1,x", 19, "jump conditions='RC1=1' effects='' label='x'"},
    {"[Jump]x", 19, "jump conditions='' effects='' label='x'"},
    {"[Jump]a,b,c,d", 19, "jump conditions='' effects='' label='a'"},
    {"[Label]here,there", 20, "label 'here' chunk=0 command=0"},
    {"[BatchStart]", 21, ""},
    {"[BatchEnd]", 22, ""},
    {"[GirlfriendShow]4,2,500", 23, "girlfriendShow face=4 type=2 0.5s"},
    {"[GirlfriendShow]4,2", 23, "girlfriendShow face=4 type=2 0s"},
    {"[GirlfriendShow]4", 23, "girlfriendShow face=4 type=0 0s"},
    {"[GirlfriendFace]3,9", 24, "girlfriendFace face=3"},
    {"[GirlfriendDel]2,500", 25, "girlfriendDel type=2 0.5s"},
    {"[GirlfriendDel]2", 25, "girlfriendDel type=2 1s"},
    {"[GirlfriendDel]2,500,9", 25, "girlfriendDel type=2 1s"},
    {"[GirlfriendName]B", 26, "speaker 'B'"},
    {"[Dream]", 27, ""},
    {"[SNSModeStart]", 28, ""},
    {"[SNSModeEnd]", 29, ""},
    {"[SNSPostDelFlag]", 30, ""},
    {"[SNSPostDel]", 31, ""},
    {"[SNSAccountDelFlag]", 32, ""},
    {"[SNSAccountDel]", 33, ""},
    {"[SelectionExp]ひとこと,x", 34, "selectionExp 'ひとこと'"},
    {"[MonoFilterOn]", 35, ""},
    {"[MonoFilterOff]", 36, ""},
    {"[PS]", 37, ""},
    {"[Opening]", 38, ""},
    {"[Ending]", 39, ""},
    {"[EndMenu]", 40, ""},
    {"[Copyright]", 41, ""},
    {"[End]", 42, ""},
    {"[EndingPlus]", 43, ""},
};

std::u16string KeywordOf(const std::string& line) {
    return Utf8ToWide(line.substr(1, line.find(']') - 1));
}

TEST(ScriptKeywords, EveryKeywordGivesItsCodeAndTheRecordItsFieldsSay) {
    for (const KeywordCase& c : kKeywordCases) {
        SCOPED_TRACE(c.line);
        ADVEngine engine;
        engine.LoadScriptBytes(std::string("#\n") + c.line + "\n");
        ASSERT_EQ(engine.chunks.size(), 1u);
        EXPECT_EQ(engine.chunks[0].commands, std::vector<int32_t>{c.code});
        EXPECT_EQ(Describe(engine.chunks[0], engine.labels), c.record);
    }
    // The keyword table holds exactly the keywords above, each under its code.
    std::set<std::u16string> keywords;
    for (const KeywordCase& c : kKeywordCases) {
        keywords.insert(KeywordOf(c.line));
        const ADVCommandLayout* row = FindCommandLayout(KeywordOf(c.line));
        ASSERT_NE(row, nullptr) << c.line;
        EXPECT_EQ(row->code, c.code) << c.line;
        EXPECT_EQ(CommandLayoutOfCode(c.code), row) << c.line;
    }
    for (const ADVCommandLayout& row : ADVCommandTable())
        EXPECT_EQ(keywords.count(row.keyword), 1u) << WideToUtf8(row.keyword);
    EXPECT_EQ(ADVCommandTable().size(), keywords.size());
}

TEST(ScriptLoader, RecordsQueueNewestFirstAndSharedQueuesKeepScriptOrder) {
    ADVEngine engine;
    engine.LoadScriptBytes(
        "#\n[Text]a\n[Wait]500\n[Text]b\n[Tempo]200\n"
        "[MusicPlayMiddle]0,0,m.ogg,9\n[MusicPlay]p.ogg\n");
    engine.ResetForNewPlay();
    const ADVChunk& chunk = engine.chunks[0];
    EXPECT_EQ(chunk.textQueue, (ADVRecordQueue<std::u16string>{u"b", u"a"}));
    EXPECT_EQ(chunk.waitQueue, (ADVRecordQueue<int32_t>{200, 500}));
    ASSERT_EQ(chunk.musicPlayQueue.size(), 2u);
    EXPECT_EQ(chunk.musicPlayQueue[0].fileName, u"p.ogg");
    EXPECT_EQ(chunk.musicPlayQueue[1].startSample, 9);
    // The first record of a kind is read first.
    EXPECT_EQ(engine.GetCurrentText(), u"a");
    EXPECT_EQ(engine.GetWaitMilliseconds(), 500);
}

TEST(ScriptLoader, LinesThatAreNotCommandsAreIgnored) {
    ADVEngine engine;
    const auto warnings = engine.LoadScriptBytes(
        "[Text]before any chunk\n"
        "#first chunk, with a comment\n"
        "[]x\n"
        "[Text\n"
        " [Text]indented\n"
        "\n"
        "plain words\n"
        "[Text]kept\n"
        "[Foo]x\n"
        "[text]lower case\n");
    ASSERT_EQ(engine.chunks.size(), 1u);
    EXPECT_EQ(engine.chunks[0].commands, (std::vector<int32_t>{kAdvText}));
    EXPECT_EQ(engine.chunks[0].textQueue, (ADVRecordQueue<std::u16string>{u"kept"}));
    // Unknown keywords would stall the date; they are dropped with the line named.
    EXPECT_TRUE(HasWarning(warnings, ":9: unknown command [Foo]"));
    EXPECT_TRUE(HasWarning(warnings, ":10: unknown command [text]"));
}

TEST(ScriptLoader, ChunksMatchTheHashLinesEvenWhenEmpty) {
    ADVEngine engine;
    engine.LoadScriptBytes("#0\n[Text]a\n#1\n#2\n[Text]b\n[Click]\n#3\n");
    ASSERT_EQ(engine.chunks.size(), 4u);
    EXPECT_EQ(engine.chunks[0].commands, (std::vector<int32_t>{kAdvText}));
    EXPECT_TRUE(engine.chunks[1].commands.empty());
    EXPECT_EQ(engine.chunks[2].commands, (std::vector<int32_t>{kAdvText, kAdvClick}));
    EXPECT_TRUE(engine.chunks[3].commands.empty());
}

TEST(ScriptLoader, LabelsSpeakersAndMissingLabelWarnings) {
    ADVEngine engine;
    const auto warnings = engine.LoadScriptBytes(
        "#\n[Label]twice\n[Name]A\n[Text]x\n[GirlfriendName]B\n"
        "#\n[Text]y\n[Label]twice\n[Jump]nowhere\n[SelectionAdd]Go,gone\n[Jump]twice\n");
    ASSERT_EQ(engine.labels.count(u"twice"), 1u);
    EXPECT_EQ(engine.labels[u"twice"].chunk, 1u);  // the later definition wins
    EXPECT_EQ(engine.labels[u"twice"].command, 1u);
    EXPECT_EQ(engine.chunks[0].speakerName, u"B");  // the last name line decides
    EXPECT_TRUE(HasWarning(warnings, "\"nowhere\""));
    EXPECT_TRUE(HasWarning(warnings, "\"gone\""));
    EXPECT_FALSE(HasWarning(warnings, "\"twice\""));
}

// A SelectionStandby that no SelectionAdd of its chunk comes before gives the date nothing to
// press; the author hears of it, with the line. Its warnings count toward the bound.
TEST(ScriptLoader, AStandbyWithNoChoiceBeforeItIsReported) {
    struct Case {
        const char* script;
        const char* warning;  // null: none
    } cases[] = {
        {"#\n[Text]a\n[SelectionStandby]\n", ":3: [SelectionStandby] with no [SelectionAdd]"},
        {"#\n[SelectionAdd]a,,,L\n[SelectionStandby]\n[Label]L\n", nullptr},
        {"#\n[SelectionAdd]a,,,L\n[SelectionAdd]b,,,L\n[SelectionStandby]\n[Label]L\n", nullptr},
        // The second choice of a chunk has none of its own.
        {"#\n[SelectionAdd]a,,,L\n[SelectionStandby]\n[SelectionStandby]\n[Label]L\n",
         ":4: [SelectionStandby] with no [SelectionAdd]"},
        // Choices are counted within their chunk.
        {"#\n[SelectionAdd]a,,,L\n#\n[SelectionStandby]\n[Label]L\n",
         ":4: [SelectionStandby] with no [SelectionAdd]"},
    };
    for (const Case& c : cases) {
        ADVEngine engine;
        const auto warnings = engine.LoadScriptBytes(c.script);
        if (c.warning) {
            EXPECT_TRUE(HasWarning(warnings, c.warning)) << c.script;
        } else {
            EXPECT_TRUE(warnings.empty()) << c.script << warnings.front();
        }
    }

    ADVEngine engine;
    std::string script = "#\n";
    for (int i = 0; i < 300; ++i) script += "[SelectionStandby]\n[SelectionAdd]a,HP>=x,,L\n";
    const auto warnings = engine.LoadScriptBytes(script + "[Label]L\n");
    ASSERT_EQ(warnings.size(), kMaxScriptWarnings + 1);
    EXPECT_TRUE(HasWarning(warnings, ":3: the cost in \"HP>=x\""));
    EXPECT_NE(warnings.back().find("more warnings left out"), std::string::npos);
}

TEST(ScriptLoader, ParseScriptLineSplitsFieldsExactly) {
    struct Case {
        const char16_t* line;
        bool dropEmptyLast;
        std::u16string keyword;
        std::vector<std::u16string> fields;
    } cases[] = {
        {u"[Text]a,,b,", false, u"Text", {u"a", u"", u"b", u""}},
        {u"[Text]a,,b,", true, u"Text", {u"a", u"", u"b"}},
        {u"[Click]", false, u"Click", {u""}},
        {u"[A]b]c", false, u"A", {u"b]c"}},
    };
    for (const Case& c : cases) {
        int64_t counter = 0;
        std::u16string keyword;
        std::vector<std::u16string> fields;
        ADVScriptLoader::ParseScriptLine(c.line, counter, keyword, fields, c.dropEmptyLast);
        EXPECT_EQ(keyword, c.keyword);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(counter, 0);
    }
    int64_t counter = -1;
    std::u16string keyword = u"old";
    std::vector<std::u16string> fields = {u"old"};
    ADVScriptLoader::ParseScriptLine(u"#x", counter, keyword, fields, false);
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(keyword.empty());
    EXPECT_TRUE(fields.empty());
}

// ---- The file itself --------------------------------------------------------------------------

TEST(ScriptFile, MissingFolderOrFileChangesNothing) {
    testsupport::TempDir dir;
    const std::string base = dir.path() + "/";
    ADVEngine engine;
    engine.LoadScriptBytes("#\n[Text]kept\n");

    EXPECT_FALSE(engine.LoadScript(base));  // no data/
    testsupport::WriteFile(dir.file("data/other.txt"), "x");
    EXPECT_FALSE(engine.LoadScript(base));  // data/ without the script
    ASSERT_EQ(engine.chunks.size(), 1u);
    EXPECT_EQ(engine.chunks[0].textQueue[0], u"kept");
}

TEST(ScriptFile, ReadsWithOrWithoutByteOrderMarkAndCrLf) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t chunks;
        std::u16string firstText;
    } cases[] = {
        {"mark and CR LF", "\xEF\xBB\xBF#\r\n[Text]a\r\n[Wait]1000\r\n", 1, u"a"},
        {"no mark", "#\n[Text]a\n", 1, u"a"},  // the first "#" must survive
        {"no final line end", "#\n[Text]a", 1, u"a"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        testsupport::WriteFile(dir.file("data/script.dat"), c.bytes);
        ADVEngine engine;
        ASSERT_TRUE(engine.LoadScript(dir.path() + "/")) << c.name;
        ASSERT_EQ(engine.chunks.size(), c.chunks) << c.name;
        EXPECT_EQ(engine.chunks[0].textQueue[engine.chunks[0].textQueue.size() - 1], c.firstText)
            << c.name;
    }
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("data/script.dat"), "#\r\n[Wait]1000\r\n");
    ADVEngine engine;
    ASSERT_TRUE(engine.LoadScript(dir.path() + "/"));
    EXPECT_EQ(engine.chunks[0].waitQueue[0], 1000);
}

// A script the date cannot play (nothing in it, stray bytes, comments, or chunks of nothing but
// labels and jumps) loaded as a script all the same: the new play rested nowhere, on a black
// date that never moved on. The start now ends as for a missing script.
TEST(ScriptFile, AScriptTheDateCannotPlayIsRefused) {
    std::mt19937 random(42);
    std::string strayBytes(64 * 1024, '\0');
    for (char& b : strayBytes) b = static_cast<char>(random());
    struct Case {
        const char* name;
        std::string bytes;
        bool played;
    } cases[] = {
        {"empty file", "", false},
        {"byte-order mark alone", "\xEF\xBB\xBF", false},
        {"stray bytes", strayBytes, false},
        {"comments alone", "# one\n# two\n\n   [Text]indented\n", false},
        {"commands before any chunk", "[Text]a\n[Click]\n", false},
        {"unknown commands alone", "#\n[Foo]\n[text]x\n", false},
        {"labels and jumps alone", "#\n[Label]a\n[Jump]b\n#\n[Label]b\n[Jump]a\n#\n", false},
        // One command a part of the date runs is enough, wherever it stands.
        {"a text after labels and jumps", "#\n[Label]a\n[Jump]b\n#\n#\n[Label]b\n[Text]x\n", true},
        {"a lone TextDel", "#\n[TextDel]\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        testsupport::WriteFile(dir.file("data/script.dat"), c.bytes);
        ADVEngine engine;
        engine.LoadScriptBytes("#\n[Text]old\n");
        EXPECT_EQ(engine.LoadScript(dir.path() + "/"), c.played);
        EXPECT_EQ(engine.HasPlayableChunk(), c.played);
        if (!c.played) {
            EXPECT_TRUE(engine.chunks.empty());
            EXPECT_TRUE(engine.labels.empty());
        }
    }
}

namespace {

std::string Times(const std::string& piece, size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// A first chunk the date can play, then chunks made of body for as long as the file has room:
// count chunks at most, and no more than limit bytes in all.
std::string PlayableThen(const std::string& body, size_t count, uint64_t limit = kMaxScriptBytes) {
    std::string out = "#\n[PS]\n";
    for (size_t i = 1; i < count && out.size() + body.size() <= limit; ++i) out += body;
    return out;
}

// Labels of names never used twice, in chunks full to their bound, filling the file.
std::string UniqueLabels() {
    std::string out = "#\n[PS]\n";
    for (uint64_t i = 0;; ++i) {
        const bool newChunk = i % kMaxChunkCommands == 0;
        const std::string line = (newChunk ? "#\n[Label]" : "[Label]") + std::to_string(i) + "\n";
        if (out.size() + line.size() > kMaxScriptBytes) return out;
        out += line;
    }
}

// The script's resident cost in a child of its own, within a memory limit: whether the load
// took it, and how far the child's memory rose above what it held before the load.
struct LoadCost {
    int status = -1;
    int64_t grewBy = -1;
};

LoadCost LoadInAChild(const std::string& base, int64_t limit) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const auto load = [&] {
        close(ends[0]);
        // What the test freed before (the script it made) would otherwise be taken again unseen;
        // a sanitized allocator hands what it holds back while the resident memory is read, so
        // the peak starts from there.
        malloc_trim(0);
        const int64_t before = testsupport::ResidentBytes();
        testsupport::ResetPeakResidentBytes();
        ADVEngine engine;
        const bool taken = engine.LoadScript(base);
        const int64_t grewBy = testsupport::PeakResidentBytes() - before;
        const bool told = write(ends[1], &grewBy, sizeof grewBy) == sizeof grewBy;
        return told ? (taken ? 1 : 0) : 2;
    };
    LoadCost cost;
    int64_t peak = 0;
    cost.status = testsupport::RunWithinMemory(load, limit, limit, &peak);
    // The child has ended: with no writer left, a read finds what it wrote or the end.
    close(ends[1]);
    if (read(ends[0], &cost.grewBy, sizeof cost.grewBy) != sizeof cost.grewBy) cost.grewBy = -1;
    close(ends[0]);
    return cost;
}

}  // namespace

// The loader took a script of any size and shape: the issue's 36 MB of one-line chunks grew to
// almost 2 GB, for 450 bytes of empty queues in every chunk and a list of chunks grown step by
// step. Within its bounds every shape now costs what the game can carry; past them the script
// is refused before it costs anything.
TEST(ScriptFile, HostileShapesWithinTheBoundsCostLittleAndPastThemAreRefused) {
    // What the worst script within the bounds may cost: the game holds some 40 MB at its title
    // and must stay below 300 MB with its pictures of the date besides. A sanitized load also
    // keeps what it freed for a while.
    constexpr int64_t kMostCost = int64_t(testsupport::kSanitizedBuild ? 600 : 200) << 20;
    // What a refused script may cost: its bytes, read once.
    constexpr int64_t kMostRefusedCost = int64_t(testsupport::kSanitizedBuild ? 64 : 32) << 20;
    constexpr int64_t kLimit = int64_t(1) << 30;
    const size_t jumpsPerChunk = (kMaxScriptBytes / kMaxScriptChunks - 2) / 7;
    struct Case {
        const char* name;
        std::function<std::string()> script;
        bool taken;
    };
    const Case cases[] = {
        {"every chunk allowed, empty but the first",
         [] { return PlayableThen("#\n", kMaxScriptChunks); }, true},
        {"one chunk more than allowed", [] { return PlayableThen("#\n", kMaxScriptChunks + 1); },
         false},
        {"every chunk allowed, each with as many jumps as the file has room for",
         [&] { return PlayableThen("#\n" + Times("[Jump]\n", jumpsPerChunk), kMaxScriptChunks); },
         true},
        {"chunks full to their bound with jumps",
         [] {
             return PlayableThen("#\n" + Times("[Jump]\n", kMaxChunkCommands), kMaxScriptChunks);
         },
         true},
        {"chunks full to their bound with choices",
         [] {
             return PlayableThen("#\n" + Times("[SelectionAdd]\n", kMaxChunkCommands),
                                 kMaxScriptChunks);
         },
         true},
        {"every chunk allowed, each full of backgrounds",
         [] {
             return PlayableThen("#\n" + Times("[BG]\n", (kMaxScriptBytes / kMaxScriptChunks) / 5),
                                 kMaxScriptChunks);
         },
         true},
        {"labels of their own names filling the file", UniqueLabels, true},
        {"one text as long as the file has room for",
         [] {
             const std::string head = "#\n[PS]\n#\n[Text]";
             return head + std::string(kMaxScriptBytes - head.size() - 1, 'a') + "\n";
         },
         true},
        {"unknown commands on every line",
         [] {
             return PlayableThen("#\n" + Times("[a]\n", 2 * kMaxChunkCommands), kMaxScriptChunks);
         },
         true},
        {"a chunk of one command more than a chunk may hold",
         [] { return "#\n" + Times("[PS]\n", kMaxChunkCommands + 1); }, false},
        {"a file a byte past its bound",
         [] {
             std::string s = PlayableThen("#\n", kMaxScriptChunks);
             return s + std::string(kMaxScriptBytes + 1 - s.size(), '\n');
         },
         false},
        {"the issue's 36 MB of one-line chunks", [] { return Times("# c\n[Click]\n", 3000000); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        testsupport::WriteFile(dir.file("data/script.dat"), c.script());
        const LoadCost cost = LoadInAChild(dir.path() + "/", kLimit);
        ASSERT_TRUE(WIFEXITED(cost.status)) << "status " << cost.status;
        EXPECT_EQ(WEXITSTATUS(cost.status), c.taken ? 1 : 0);
        EXPECT_GE(cost.grewBy, 0);
        EXPECT_LT(cost.grewBy, c.taken ? kMostCost : kMostRefusedCost)
            << "grew by " << (cost.grewBy >> 20) << " MiB";
        std::printf("%-72s %4lld MiB\n", c.name, static_cast<long long>(cost.grewBy >> 20));
    }
}

// A script with a problem on every line wrote a warning for every line: a million lines on
// stderr, each kept in memory until then.
TEST(ScriptLoader, WarningsStopAtTheirBound) {
    ADVEngine engine;
    std::string script = "#\n[Text]kept\n";
    for (int i = 0; i < 300; ++i)
        script += "[Foo" + std::to_string(i) + "]\n[Jump]nowhere" + std::to_string(i) + "\n";
    const std::vector<std::string> warnings = engine.LoadScriptBytes(script);
    ASSERT_EQ(warnings.size(), kMaxScriptWarnings + 1);
    EXPECT_NE(warnings.front().find(":3: unknown command [Foo0]"), std::string::npos);
    EXPECT_NE(warnings.back().find("more warnings left out"), std::string::npos);
    // The script itself is whole.
    EXPECT_EQ(engine.chunks[0].commands.size(), 301u);
    // A keyword of stray bytes is shown by its start.
    const std::vector<std::string> shown =
        engine.LoadScriptBytes("#\n[" + std::string(5000, 'x') + "]\n");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LT(shown[0].size(), 100u);
}

// A quit signal while the script loaded waited for the whole load, seconds of a huge script.
// The load now stops at the next line and keeps nothing.
TEST(ScriptFile, AQuitSignalStopsTheLoad) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("data/script.dat"), "#\n[Text]a\n[Click]\n");
    gamelib::CatchQuitSignals();
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    ADVEngine engine;
    EXPECT_FALSE(engine.LoadScript(dir.path() + "/"));
    EXPECT_TRUE(engine.chunks.empty());
    gamelib::headless::ClearQuitSignal();
    EXPECT_TRUE(engine.LoadScript(dir.path() + "/"));
    EXPECT_EQ(engine.chunks.size(), 1u);
}
