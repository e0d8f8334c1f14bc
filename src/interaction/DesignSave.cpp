/*
 * Wires the design window's three key-file buttons to routines that get the form, the editor, the
 * camera and the screen. Save and new-keys first look up the running key set's places through
 * contextOf; if that fails, the error is shown and nothing is written.
 */
#include "interaction/DesignSave.h"

#include "core/KeyFileWriter.h"
#include "forms/TForm3.h"
#include "forms/TForm7.h"
#include "platform/scene/Shapes.h"
#include "platform/ui/Messages.h"

#include <memory>
#include <optional>

namespace tolvane {
namespace {

// The running key set's places, or nothing when one is missing (the user has been told).
std::optional<SaveRestartContext> contextOf(const DesignSaveLinks& links) {
    try {
        // context() throws when a place is unusable; the message is the user's only notice.
        return links.context();
    } catch (const std::exception& e) {
        ShowMessage(ProgramCaption(), std::string("error, ") + e.what());
        return std::nullopt;
    }
}

} // namespace

void DesignReload(TForm3& form3, const DesignSaveLinks& links) {
    // The temporary writer is built and destroyed within this statement, so its work happens
    // there.
    KeyFileWriter(form3, *links.editor, *links.camera, links.screen);
}

void DesignSaveAndRestart(TForm3& form3, const DesignSaveLinks& links) {
    if (const std::optional<SaveRestartContext> context = contextOf(links))
        SaveDesignAndRestart(*context, form3, *links.editor, *links.camera, links.screen);
}

void DesignCreateNewKeys(TForm3& form3, const DesignSaveLinks& links) {
    if (const std::optional<SaveRestartContext> context = contextOf(links))
        CreateNewKeys(*context, form3, *links.editor, *links.camera, links.screen);
}

void InstallDesignSave(TForm3& form3, DesignSaveLinks links) {
    TForm3* f = &form3;
    // The three handlers share one immutable copy of the links, and form3 must outlive them.
    auto l = std::make_shared<const DesignSaveLinks>(std::move(links));
    f->Button5->OnClick = [f, l] { DesignReload(*f, *l); };
    f->Button2->OnClick = [f, l] { DesignSaveAndRestart(*f, *l); };
    f->Button11->OnClick = [f, l] { DesignCreateNewKeys(*f, *l); };
}

} // namespace tolvane
