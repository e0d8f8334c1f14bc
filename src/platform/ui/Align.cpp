/*
 * Keeps each widget's alignment, and the place it had before, in dynamic properties of the widget
 * itself. SetAlign stores the setting and lays out the parent's aligned children, and the first
 * SetAlign on a child installs one watcher on the parent that repeats that layout on each resize.
 * LayoutAligned stacks the Top children downward, then gives every Client child the rest.
 */
#include "platform/ui/Align.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace tolvane::ui {
namespace {

constexpr const char* kAlign = "tolvaneAlign";
constexpr const char* kBounds = "tolvaneBounds";
constexpr const char* kWatched = "tolvaneAlignWatched";

class AlignWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            if (auto* w = qobject_cast<QWidget*>(watched))
                LayoutAligned(w);
        return false;
    }
};

} // namespace

Align GetAlign(const QWidget* w) {
    QVariant v = w->property(kAlign);
    return v.isValid() ? static_cast<Align>(v.toInt()) : Align::None;
}

void SetAlign(QWidget* w, Align align) {
    const Align old = GetAlign(w);
    if (old == align)
        return;
    // Only leaving None saves the place, so a change from Top to Client keeps the place from
    // before Top.
    if (old == Align::None)
        w->setProperty(kBounds, w->geometry());
    w->setProperty(kAlign, static_cast<int>(align));
    if (align == Align::None) {
        QVariant bounds = w->property(kBounds);
        if (bounds.isValid())
            w->setGeometry(bounds.toRect());
    }
    QWidget* parent = w->parentWidget();
    if (!parent)
        return;
    if (!parent->property(kWatched).toBool()) {
        parent->installEventFilter(new AlignWatcher(parent));
        parent->setProperty(kWatched, true);
    }
    LayoutAligned(parent);
}

void LayoutAligned(QWidget* parent) {
    QRect free = parent->contentsRect();
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : children)
        if (GetAlign(c) == Align::Top) {
            c->setGeometry(free.left(), free.top(), free.width(), c->height());
            // Heights 20 and 30 from a top of 0 put the strips at 0 and 20, and Client starts at
            // 50.
            free.setTop(free.top() + c->height());
        }
    for (QWidget* c : children)
        if (GetAlign(c) == Align::Client)
            c->setGeometry(free);
}

} // namespace tolvane::ui
