#include "interaction/DesignButtons.h"

#include "core/CommandValues.h"
#include "core/RegistryDefaults.h"
#include "core/RegistryNames.h"
#include "core/RegistryPath.h"
#include "core/ScriptHotkeys.h"
#include "core/Settings.h"
#include "core/WholeNumber.h"
#include "forms/TForm3.h"
#include "platform/registry/RegStore.h"
#include "platform/ui/Messages.h"

#include <memory>
#include <optional>

namespace tolvane {

namespace {

// The commands the pollers act on; a failure is silent and stops the command where it failed.
template <typename F> void Quietly(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

void groupCommand(const DesignButtonLinks& links, const char* letters, const char* trigger,
                  const std::string& text) {
    Quietly([&] {
        RegWriteString(KeySetKey(links.keySetName), letters, text, HKEY_CURRENT_USER);
        RegWriteInteger(KeySetKey(links.keySetName), trigger, 1, HKEY_CURRENT_USER);
    });
}

// The leading "1" marks the range command pending; key command channel 1 takes it from there.
// Only whole numbers go in: an empty edit or one holding "3a" or "1;5" would give the channel a
// command it cannot carry out (which stops the program) or one with fields nobody typed.
void rangeCommand(TForm3& form3, const DesignButtonLinks& links, const std::string& name) {
    const std::string begin = form3.Edit20->Text();
    const std::string end = form3.Edit21->Text();
    const std::string refused = KeyBoxRefusal(begin, end);
    if (!refused.empty()) {
        ShowMessage(ProgramCaption(), refused);
        return;
    }
    Quietly([&] {
        RegWriteString(KeySetKey(links.keySetName), name, "1[" + begin + ";" + end + "]",
                       HKEY_CURRENT_USER);
    });
}

} // namespace

std::string KeyBoxRefusal(const std::string& begin, const std::string& end) {
    std::string wrong;
    auto check = [&wrong](const std::string& text, const char* edit) {
        if (ParseWholeNumber(text))
            return;
        wrong += wrong.empty() ? "" : "\n";
        wrong += std::string(edit) + " \"" + text + "\" is not a whole number";
    };
    check(begin, "the first key (Hide Begin / Show Begin)");
    check(end, "the last key (Hide End / Show End)");
    return wrong.empty() ? std::string() : "error, Key box: " + wrong;
}

void DesignHideGroup(TForm3& form3, const DesignButtonLinks& links) {
    groupCommand(links, regvalue::Hidegroup, regvalue::HidegroupAuto, form3.Edit17->Text());
}

void DesignShowGroup(TForm3& form3, const DesignButtonLinks& links) {
    groupCommand(links, regvalue::Showgroup, regvalue::ShowgroupAuto, form3.Edit18->Text());
}

void DesignHideKeys(TForm3& form3, const DesignButtonLinks& links) {
    rangeCommand(form3, links, KeyCommandValueName(KeyCommand::Hide, 1));
}

void DesignShowKeys(TForm3& form3, const DesignButtonLinks& links) {
    rangeCommand(form3, links, KeyCommandValueName(KeyCommand::Show, 1));
}

// The trigger ZoomCamScaleAuto is left alone, so the mix poller does not apply it again.
void DesignSetZoom(TForm3& form3, const DesignButtonLinks& links) {
    Quietly([&] {
        const std::string text = form3.Edit22->Text();
        // Strict, as everything typed that goes into a command value: the text is stored as
        // typed, and the mix poller applies it again later.
        const std::optional<int> parsed = ParseWholeNumber(text);
        if (!parsed)
            return;
        const int percent = *parsed;
        if (links.setSceneScale)
            links.setSceneScale(static_cast<float>(percent) / 100.0f);
        Settings.SetNumber(Setting::ZoomCamScale, percent);
        RegWriteString(KeySetKey(links.keySetName) + CamSubkey, regvalue::ZoomCamScale, text,
                       HKEY_CURRENT_USER);
    });
}

void DesignRestart(const DesignButtonLinks& links) {
    if (!links.scriptPlace)
        throw ScriptStartError("error, the restart script's place is not known");
    SendSuspendHotkey(KeySetKey(links.keySetName));
    // RestartProgram sends the quit keys before it starts the script.
    RestartProgram(links.scriptPlace(), links.keySetName);
}

void DesignToggleCreatePanel(TForm3& form3, const DesignButtonLinks& links) {
    form3.GroupBox6->setVisible(form3.GroupBox6->isHidden());
    form3.GroupBox6->raise();
    form3.Label31->SetCaption(links.keySetName);
}

void DesignCloseCreatePanel(TForm3& form3) {
    form3.GroupBox6->hide();
}

void InstallDesignButtons(TForm3& form3, DesignButtonLinks links) {
    auto l = std::make_shared<const DesignButtonLinks>(std::move(links));
    TForm3* f = &form3;
    f->Button6->OnClick = [f, l] { DesignHideGroup(*f, *l); };
    f->Button7->OnClick = [f, l] { DesignShowGroup(*f, *l); };
    f->Button8->OnClick = [f, l] { DesignHideKeys(*f, *l); };
    f->Button9->OnClick = [f, l] { DesignShowKeys(*f, *l); };
    f->Button10->OnClick = [f, l] { DesignSetZoom(*f, *l); };
    f->Button1->OnClick = [l] { DesignRestart(*l); };
    f->Button12->OnClick = [f, l] { DesignToggleCreatePanel(*f, *l); };
    f->Button13->OnClick = [f] { DesignCloseCreatePanel(*f); };
}

} // namespace tolvane
