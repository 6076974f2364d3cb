// Loading the script: how lines become chunks, codes and records, and the file-level cases.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "script/ADVEngine.h"
#include "script/ADVScriptLoader.h"
#include "support/TestSupport.h"

using namespace halvenne;

namespace {

// The single chunk of "#" followed by one command line.
ADVChunk OneLine(const std::string& line) {
    ADVEngine engine;
    engine.LoadScriptBytes("#\n" + line + "\n");
    EXPECT_EQ(engine.chunks.size(), 1u) << line;
    return engine.chunks.empty() ? ADVChunk() : engine.chunks[0];
}

bool HasWarning(const std::vector<std::string>& warnings, const std::string& part) {
    for (const std::string& w : warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// The numbers of a show or delete record, and its time.
struct PictureRecord {
    std::vector<int> numbers;  // delete type; slot and delete type; face and show type
    float seconds = -1.0f;
};

PictureRecord ReadPictureRecord(const ADVChunk& chunk) {
    PictureRecord r;
    if (chunk.girlfriendDelQueue.size() == 1) {
        r.numbers = {chunk.girlfriendDelQueue[0].delType};
        r.seconds = chunk.girlfriendDelQueue[0].seconds;
    } else if (chunk.charaDelQueue.size() == 1) {
        r.numbers = {chunk.charaDelQueue[0].slot, chunk.charaDelQueue[0].delType};
        r.seconds = chunk.charaDelQueue[0].seconds;
    } else if (chunk.girlfriendShowQueue.size() == 1) {
        r.numbers = {chunk.girlfriendShowQueue[0].face, chunk.girlfriendShowQueue[0].showType};
        r.seconds = chunk.girlfriendShowQueue[0].seconds;
    }
    return r;
}

}  // namespace

TEST(ScriptLoader, TextKeepsItsFirstCommaFieldAndQueuesInScriptOrder) {
    struct Case {
        const char* line;
        std::u16string text;
    } cases[] = {
        {"[Text]はい、そうです", u"はい、そうです"},  // the wide comma is text
        {"[Text]Yes, I do", u"Yes"},
        {"[Text]", u""},
        {"[Text]\\nline", u"\\nline"},
    };
    for (const Case& c : cases) {
        const ADVChunk chunk = OneLine(c.line);
        ASSERT_EQ(chunk.textQueue.size(), 1u) << c.line;
        EXPECT_EQ(chunk.textQueue[0], c.text) << c.line;
    }

    ADVEngine engine;
    engine.LoadScriptBytes("#\n[Text]a\n[Text]b\n");
    engine.ResetForNewPlay();
    EXPECT_EQ(engine.chunks[0].textQueue, (ADVRecordQueue<std::u16string>{u"b", u"a"}));
    EXPECT_EQ(engine.GetCurrentText(), u"a");  // the first Text is shown first
}

TEST(ScriptLoader, WaitsKeepMillisecondsInOneSharedQueue) {
    struct Case {
        const char* lines;
        ADVRecordQueue<int32_t> queue;
    } cases[] = {
        {"[Wait]500\n[Tempo]200", {200, 500}},
        {"[Wait]1000", {1000}},
        {"[Wait]1000\r", {1000}},  // CR LF line end
        {"[Wait] 1000", {0}},      // a blank makes the number unreadable
        {"[Wait]", {0}},
        {"[Tempo]-5,7", {-5}},
        {"[Wait]99999999999", {0}},  // beyond 32 bits
    };
    for (const Case& c : cases) EXPECT_EQ(OneLine(c.lines).waitQueue, c.queue) << c.lines;
}

TEST(ScriptLoader, BackgroundFieldsByCount) {
    struct Case {
        const char* line;
        int x1, y1, x2, y2, type;
        float seconds;
        std::u16string file;
    } cases[] = {
        {"[BG]0,0,400,300,1,1000,bg.png", 0, 0, 400, 300, 1, 1.0f, u"bg.png"},
        {"[BG]1,2,3,4,5,bg.png", 0, 0, 800, 600, 4, 0.005f, u"bg.png"},
        {"[BG]9,9,2,500,bg.png", 0, 0, 800, 600, 2, 0.5f, u"bg.png"},
        {"[BG]3,250,bg.png", 0, 0, 800, 600, 3, 0.25f, u"bg.png"},
        {"[BG]2,bg.png", 0, 0, 800, 600, 2, 0.0f, u"bg.png"},
        {"[BG]bg.png", 0, 0, 800, 600, 0, 0.0f, u"bg.png"},
    };
    for (const Case& c : cases) {
        const ADVChunk chunk = OneLine(c.line);
        ASSERT_EQ(chunk.bgQueue.size(), 1u) << c.line;
        const ADVBGArgs& a = chunk.bgQueue[0];
        EXPECT_EQ((std::vector<int>{a.x1, a.y1, a.x2, a.y2, a.type}),
                  (std::vector<int>{c.x1, c.y1, c.x2, c.y2, c.type}))
            << c.line;
        EXPECT_FLOAT_EQ(a.seconds, c.seconds) << c.line;
        EXPECT_EQ(a.fileName, c.file) << c.line;
    }
}

// GirlfriendDel takes its time only from exactly two fields; CharaDel and GirlfriendShow fill
// their fields from the left.
TEST(ScriptLoader, ShowAndDeleteFieldsByCount) {
    struct Case {
        const char* line;
        std::vector<int> numbers;
        float seconds;
    } cases[] = {
        {"[GirlfriendDel]2", {2}, 1.0f},           {"[GirlfriendDel]2,500", {2}, 0.5f},
        {"[GirlfriendDel]2,500,9", {2}, 1.0f},     {"[CharaDel]2", {2, 0}, 0.0f},
        {"[CharaDel]2,3", {2, 3}, 0.0f},           {"[CharaDel]2,3,500", {2, 3}, 0.5f},
        {"[GirlfriendShow]4", {4, 0}, 0.0f},       {"[GirlfriendShow]4,2", {4, 2}, 0.0f},
        {"[GirlfriendShow]4,2,500", {4, 2}, 0.5f},
    };
    for (const Case& c : cases) {
        const PictureRecord r = ReadPictureRecord(OneLine(c.line));
        EXPECT_EQ(r.numbers, c.numbers) << c.line;
        EXPECT_FLOAT_EQ(r.seconds, c.seconds) << c.line;
    }
}

TEST(ScriptLoader, ChoiceAndJumpFieldsByCount) {
    struct Choice {
        const char* line;
        std::u16string caption, conditions, effects, label;
    } choices[] = {
        {"[SelectionAdd]はい", u"はい", u"", u"", u"はい"},
        {"[SelectionAdd]はい,yes", u"はい", u"", u"", u"yes"},
        {"[SelectionAdd]はい,HP-1,yes", u"はい", u"", u"HP-1", u"yes"},
        {"[SelectionAdd]はい,HP>=1,HP-1,yes", u"はい", u"HP>=1", u"HP-1", u"yes"},
    };
    for (const Choice& c : choices) {
        const ADVChunk chunk = OneLine(c.line);
        ASSERT_EQ(chunk.selectionAddQueue.size(), 1u) << c.line;
        const ADVSelectionAddArgs& a = chunk.selectionAddQueue[0];
        EXPECT_EQ(a.caption, c.caption) << c.line;
        EXPECT_EQ(a.conditions, c.conditions) << c.line;
        EXPECT_EQ(a.effects, c.effects) << c.line;
        EXPECT_EQ(a.label, c.label) << c.line;
    }

    struct Jump {
        const char* line;
        std::u16string conditions, effects, label;
    } jumps[] = {
        {"[Jump]x", u"", u"", u"x"},
        {"[Jump]RC1=1,x", u"RC1=1", u"", u"x"},
        {"[Jump]RC1=1,DA=2,x", u"RC1=1", u"DA=2", u"x"},
        {"[Jump]a,b,c,d", u"", u"", u"a"},
    };
    for (const Jump& c : jumps) {
        const ADVChunk chunk = OneLine(c.line);
        ASSERT_EQ(chunk.jumpQueue.size(), 1u) << c.line;
        EXPECT_EQ(chunk.jumpQueue[0].conditions, c.conditions) << c.line;
        EXPECT_EQ(chunk.jumpQueue[0].effects, c.effects) << c.line;
        EXPECT_EQ(chunk.jumpQueue[0].label, c.label) << c.line;
    }
}

TEST(ScriptLoader, MusicAndCharacterFieldsByCount) {
    struct Music {
        const char* line;
        int value;
        std::u16string file;
        int64_t startSample;
    } music[] = {
        {"[MusicPlayMiddle]0,0,a.ogg,5000000000", 0, u"a.ogg", 5000000000LL},
        {"[MusicPlayMiddle]0,0,a.ogg", 0, u"a.ogg", 0},
        {"[MusicPlay]1,0,a.ogg,900", 1, u"a.ogg", 0},  // only the Middle form has a sample
        {"[MusicPlay]3,a.ogg", 3, u"a.ogg", 0},
        {"[MusicPlay]a.ogg", 0, u"a.ogg", 0},
    };
    for (const Music& c : music) {
        const ADVChunk chunk = OneLine(c.line);
        ASSERT_EQ(chunk.musicPlayQueue.size(), 1u) << c.line;
        EXPECT_EQ(chunk.musicPlayQueue[0].value, c.value) << c.line;
        EXPECT_EQ(chunk.musicPlayQueue[0].fileName, c.file) << c.line;
        EXPECT_EQ(chunk.musicPlayQueue[0].startSample, c.startSample) << c.line;
    }

    struct Chara {
        const char* line;
        int slot, face, type;
        float seconds;
        std::u16string file;
    } charas[] = {
        {"[CharaShow]a.png", 0, 0, 0, 0.0f, u"a.png"},
        {"[CharaShow]2,a.png", 2, 0, 0, 0.0f, u"a.png"},
        {"[CharaShow]2,3,a.png", 2, 3, 0, 0.0f, u"a.png"},
        {"[CharaShow]2,3,1,a.png", 2, 3, 1, 0.0f, u"a.png"},
        {"[CharaShow]2,3,1,1500,a.png", 2, 3, 1, 1.5f, u"a.png"},
    };
    for (const Chara& c : charas) {
        const ADVChunk chunk = OneLine(c.line);
        ASSERT_EQ(chunk.charaShowQueue.size(), 1u) << c.line;
        const ADVCharaShowArgs& a = chunk.charaShowQueue[0];
        EXPECT_EQ((std::vector<int>{a.slot, a.face, a.showType}),
                  (std::vector<int>{c.slot, c.face, c.type}))
            << c.line;
        EXPECT_FLOAT_EQ(a.seconds, c.seconds) << c.line;
        EXPECT_EQ(a.fileName, c.file) << c.line;
    }

    const ADVChunk stop = OneLine("[MusicStop]1,2000,7");
    ASSERT_EQ(stop.musicStopQueue.size(), 1u);
    EXPECT_EQ(stop.musicStopQueue[0].first, 0);
    EXPECT_EQ(stop.musicStopQueue[0].second, 7);  // three fields fill the second number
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
        {"no chunk line", "[Text]a\n[Click]\n", 0, u""},
        {"empty file", "", 0, u""},
        {"no final line end", "#\n[Text]a", 1, u"a"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        testsupport::WriteFile(dir.file("data/script.dat"), c.bytes);
        ADVEngine engine;
        ASSERT_TRUE(engine.LoadScript(dir.path() + "/")) << c.name;
        ASSERT_EQ(engine.chunks.size(), c.chunks) << c.name;
        if (c.chunks == 0) continue;
        EXPECT_EQ(engine.chunks[0].textQueue[engine.chunks[0].textQueue.size() - 1], c.firstText)
            << c.name;
    }
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("data/script.dat"), "#\r\n[Wait]1000\r\n");
    ADVEngine engine;
    ASSERT_TRUE(engine.LoadScript(dir.path() + "/"));
    EXPECT_EQ(engine.chunks[0].waitQueue[0], 1000);
}
