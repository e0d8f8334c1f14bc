// The snippet buttons and the multi-picture wizard of the command editor: both insert lines
// into the script memo by the snippet insertion rule. A cancelled dialog, a refused name or a
// failed copy inserts nothing, so no half-built block is left in the script.
#include "core/KeySetCopy.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "core/ScriptEscape.h"
#include "core/Settings.h"
#include "core/TextPath.h"
#include "core/WholeNumber.h"
#include "editor/CommandEditor.h"
#include "editor/SnippetCatalogue.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Messages.h"

#include <cmath>

namespace tolvane::editor {

namespace {

namespace fs = std::filesystem;

constexpr const char* MsgSnippet = "error, xxx";

std::string text(const std::function<std::string()>& f) {
    return f ? f() : std::string();
}

// A camera entry (x100) rounded to the nearest integer, halves to even.
std::string rounded(Setting s) {
    const std::optional<double> v = Settings[s].TryNumber();
    if (!v)
        return Settings[s].Text();
    return std::to_string(static_cast<long long>(std::nearbyint(*v)));
}

std::string whole(Setting s) {
    try {
        return std::to_string(Settings[s].Integer());
    } catch (const std::exception&) {
        return Settings[s].Text();
    }
}

SnippetValues liveValues(const CommandEditor& ed) {
    SnippetValues v;
    v.keySetName = ed.links.keySetName;
    v.begin = text(ed.links.rangeBeginText);
    v.end = text(ed.links.rangeEndText);
    v.camX = rounded(Setting::CamPosX);
    v.camY = rounded(Setting::CamPosY);
    v.camZ = rounded(Setting::CamPosZ);
    v.zoom = text(ed.links.zoomText);
    v.maxLeft = whole(Setting::MaxWindowLeft);
    v.maxTop = whole(Setting::MaxWindowTop);
    v.maxWidth = whole(Setting::MaxWindowWidth);
    v.maxHeight = whole(Setting::MaxWindowHeight);
    v.minLeft = whole(Setting::MinWindowLeft);
    v.minTop = whole(Setting::MinWindowTop);
    v.minWidth = whole(Setting::MinWindowWidth);
    v.minHeight = whole(Setting::MinWindowHeight);
    v.homePage = ed.links.homePage;
    return v;
}

std::optional<std::string> choose(CommandEditor& ed) {
    return ed.links.chooseFile ? ed.links.chooseFile(&ed.form) : ChooseOpenFile(&ed.form);
}

void refuse(const std::string& why) {
    ShowMessage(ProgramCaption(), std::string(MsgSnippet) + "\n" + why);
}

// A line writing value `rest` (its name, a comma and its data) of type REG_`type` under the key
// set's "LoadMultiPicture" key.
std::string multiPictureLine(const CommandEditor& ed, const char* type, const std::string& rest) {
    return std::string("RegWrite, REG_") + type + ", HKEY_CURRENT_USER, " +
           EscapeScriptText(KeySetKey(ed.links.keySetName)) + PicturesSubkey + "," + rest;
}

// The picture of one wizard entry, copied into "1 pictures"; its name, or why there is none.
std::optional<std::string> wizardPicture(CommandEditor& ed, const std::string& chosen,
                                         std::string* why) {
    std::string character;
    const std::optional<std::string> spelled = KeyFileSpelling(ChosenFileName(chosen), &character);
    if (!spelled) {
        *why = detail::KeyFileCannotHold("the file name", character);
        return std::nullopt;
    }
    // The copy is named as the entry names it, in the key file's spelling.
    const std::string& name = *spelled;
    if (const std::optional<std::string> bad = CheckKeySetFileName(name)) {
        *why = *bad;
        return std::nullopt;
    }
    if (name.find_first_of(";]") != std::string::npos) {
        *why = "the name \"" + name + "\" holds \";\" or \"]\", which end a command field";
        return std::nullopt;
    }
    if (!ExtensionTest(name)) {
        *why = "the name \"" + name + "\" has no extension of 3 or 4 characters";
        return std::nullopt;
    }
    const fs::path startDir = detail::StartDirOf(ed);
    const TextPathResult folder = ResolveTextPath("1 pictures", startDir);
    const std::optional<std::string> failed =
        folder.ok() ? CopyIntoFolder(fs::path(chosen), folder.path, name, KeySetFileKind::Picture,
                                     detail::PictureCopyCheck)
                    : folder.error;
    if (failed) {
        *why = *failed;
        return std::nullopt;
    }
    return name;
}

} // namespace

void SnippetButtonClick(CommandEditor& ed, const std::string& caption) {
    try {
        const Snippet* snippet = FindSnippet(caption);
        if (!snippet)
            return;
        SnippetValues values = liveValues(ed);
        if (caption == "r") {
            const std::optional<std::string> chosen = choose(ed);
            if (!chosen)
                return; // a cancel inserts nothing, also after an earlier choice
            // The memo shows it as the file system spells it; the key file holds it in its
            // own spelling or not at all.
            std::string character;
            const std::optional<std::string> spelled = KeyFileSpelling(*chosen, &character);
            if (!spelled) {
                refuse(detail::KeyFileCannotHold("the path", character));
                return;
            }
            values.file = *spelled;
        }
        InsertSnippetBlock(*ed.form.Memo5, ExpandSnippet(*snippet, values));
    } catch (const std::exception& e) {
        refuse(e.what());
    }
}

void CheckBox4Change(CommandEditor& ed) {
    const bool on = ed.form.CheckBox4->Checked();
    ed.form.Edit19->setVisible(on);
    ed.form.Label20->setVisible(on);
}

void Button28Click(CommandEditor& ed) {
    TForm10& f = ed.form;
    try {
        const std::optional<int> n = ParseWholeNumber(f.Edit19->Text());
        if (!n || *n < 1) {
            refuse("the number of pictures \"" + f.Edit19->Text() +
                   "\" must be a whole number of 1 or more");
            return;
        }
        SnippetValues range;
        range.begin = text(ed.links.rangeBeginText);
        range.end = text(ed.links.rangeEndText);
        // The range goes into the entry's command value: checked as the snippets check it.
        const Snippet keys{"", "", {"$begin$;$end$"}};
        const std::string keyRange = ExpandSnippet(keys, range).front();
        const std::optional<std::string> chosen = choose(ed);
        if (!chosen)
            return; // no entry, and the step is still to do
        std::string why;
        const std::optional<std::string> name = wizardPicture(ed, *chosen, &why);
        if (!name) {
            refuse(why);
            return;
        }
        if (ed.MultiPictureState == 1) {
            InsertSnippetLine(*f.Memo5, "");
            InsertSnippetLine(*f.Memo5, multiPictureLine(ed, "DWORD",
                                                         std::string(regvalue::PictureTrigger) +
                                                             ",1  ;Start Auto"));
            ed.MultiPictureState = 7;
            ed.MultiPictureTotalText = std::to_string(*n);
        }
        ed.MultiPictureCounter = *n;
        InsertSnippetLine(*f.Memo5,
                          multiPictureLine(ed, "SZ",
                                           std::to_string(*n) + ",1[" + keyRange + ";1 pictures\\" +
                                               EscapeScriptText(*name) + "]"));
        if (ed.MultiPictureCounter == 1) {
            InsertSnippetLine(*f.Memo5,
                              multiPictureLine(ed, "DWORD", "0Loop," + ed.MultiPictureTotalText));
            ed.MultiPictureState = 1;
            f.CheckBox4->SetChecked(false);
            ed.MultiPictureCounter = 2;
        }
        --ed.MultiPictureCounter;
        f.Edit19->SetText(std::to_string(ed.MultiPictureCounter));
    } catch (const std::exception& e) {
        refuse(e.what());
    }
}

} // namespace tolvane::editor
