// The registry paths of a key set, and how a copy of the key set finds them again: only the
// key-set name of a path under "software\qtolvane 1.0\" changes; every other byte stays.
#include "core/RegistryPath.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// One retargeting case: the text before and after the old key-set name is replaced with "Music".
struct RetargetCase {
    const char* what;
    const char* oldName;
    const char* text;
    const char* expected; // with the new name "Music"
};

// The changed cases show a name after the prefix matching in any letter case, and ending at a
// comma, backslash, blank, tab, quote, line end or end of text. The replacement is always "Music"
// as written. The unchanged cases show that longer names starting with the old one, other
// programs' keys, the global key itself, the name outside a registry path, and non-text bytes
// around a path are all kept.
const RetargetCase kCases[] = {
    {"a script's value write", "Keys",
     "RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Keys,MoveKey,1[1;2;3]\r\n",
     "RegWrite, REG_SZ, HKEY_CURRENT_USER, software\\qtolvane 1.0\\Music,MoveKey,1[1;2;3]\r\n"},
    {"a sub-key", "Keys", "RegRead, v, HKEY_CURRENT_USER,software\\qtolvane 1.0\\Keys\\Cam,x",
     "RegRead, v, HKEY_CURRENT_USER,software\\qtolvane 1.0\\Music\\Cam,x"},
    {"the name in another letter case", "Keys", "software\\qtolvane 1.0\\kEYS,quit,1",
     "software\\qtolvane 1.0\\Music,quit,1"},
    {"the prefix in another letter case", "Keys", "SOFTWARE\\QTOLVANE 1.0\\KEYS\\PosWindow",
     "SOFTWARE\\QTOLVANE 1.0\\Music\\PosWindow"},
    {"at the end of the text", "Keys", "x software\\qtolvane 1.0\\Keys",
     "x software\\qtolvane 1.0\\Music"},
    {"at the end of a line", "Keys", "software\\qtolvane 1.0\\Keys\r\nKeys\n",
     "software\\qtolvane 1.0\\Music\r\nKeys\n"},
    {"before a blank", "Keys",
     "software\\qtolvane 1.0\\Keys ;comment\tsoftware\\qtolvane "
     "1.0\\Keys\tx",
     "software\\qtolvane 1.0\\Music ;comment\tsoftware\\qtolvane 1.0\\Music\tx"},
    {"a quoted registry tool argument", "Keys",
     "tolvane-reg add \"HKCU\\software\\qtolvane 1.0\\Keys\" /v quit /t REG_DWORD /d 1 /f",
     "tolvane-reg add \"HKCU\\software\\qtolvane 1.0\\Music\" /v quit /t REG_DWORD /d 1 /f"},
    {"a name with blanks", "My Keys", "software\\qtolvane 1.0\\My Keys,quit",
     "software\\qtolvane 1.0\\Music,quit"},
    {"every path of a line", "Keys",
     "software\\qtolvane 1.0\\Keys,a software\\qtolvane 1.0\\Keys\\Cam,b",
     "software\\qtolvane 1.0\\Music,a software\\qtolvane 1.0\\Music\\Cam,b"},
    {"a longer name that begins with it stays", "Keys", "software\\qtolvane 1.0\\Keys2,quit,1",
     "software\\qtolvane 1.0\\Keys2,quit,1"},
    {"another program's key stays", "Keys", "software\\other 1.0\\Keys,quit,1",
     "software\\other 1.0\\Keys,quit,1"},
    {"the global key stays", "Keys", "software\\qtolvane 1.0,fontsize,12",
     "software\\qtolvane 1.0,fontsize,12"},
    {"the name inside other words stays", "key", "Send, ^+!q ;hotkey of the keys\r\n",
     "Send, ^+!q ;hotkey of the keys\r\n"},
    {"a picture named after the key set stays", "Keys", "1 pictures\\Keys.png\r\n",
     "1 pictures\\Keys.png\r\n"},
    {"the header tag stays", "qb", "qb  Tolvane qb file\r\n", "qb  Tolvane qb file\r\n"},
    {"bytes that are no text stay", "Keys", "\xE9\xFF\x01 software\\qtolvane 1.0\\Keys,\xE9",
     "\xE9\xFF\x01 software\\qtolvane 1.0\\Music,\xE9"},
};

TEST(RetargetKeySetPaths, ChangesOnlyTheKeySetNameOfItsRegistryPaths) {
    for (const RetargetCase& c : kCases) {
        // Labels any failure with the case's description.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RetargetKeySetPaths(c.text, c.oldName, "Music"), c.expected);
    }
}

TEST(RetargetKeySetPaths, NamesTheKeySetKeyThePathsUse) {
    // Ties the two together: a path built with KeySetKey plus a sub-key comes back as KeySetKey of
    // the new name with the same sub-key.
    EXPECT_EQ(KeySetKey("Keys"), "software\\qtolvane 1.0\\Keys");
    // What the program writes for a key set is what the clone finds again.
    EXPECT_EQ(RetargetKeySetPaths(KeySetKey("Keys") + "\\Cam", "Keys", "Music"),
              KeySetKey("Music") + "\\Cam");
}

} // namespace
} // namespace tolvane
