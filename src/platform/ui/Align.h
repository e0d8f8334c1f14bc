#pragma once
// Classic alignment of a control inside its parent: `Top` takes a strip of its own height
// along the parent's top, `Client` fills what the top strips leave. The parent lays its
// aligned children out again on every resize. Returning a control to `None` puts it back on
// the place it had before it was aligned.
class QWidget;

namespace tolvane::ui {

enum class Align { None, Top, Client };

void SetAlign(QWidget* w, Align align);
Align GetAlign(const QWidget* w);
// Lays out the aligned children of `parent` now.
void LayoutAligned(QWidget* parent);

} // namespace tolvane::ui
