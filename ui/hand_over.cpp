#include "ui/hand_over.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "ui/application.h"

namespace tallyrig {

namespace {

// Watches the window for its close: a window deleted with its opener never sees one,
// so an opener on its way out is not shown again.
class ShowOnClose : public QObject {
public:
    ShowOnClose(QWidget* opener, QWidget* w) : QObject(w), m_opener(opener) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Shown before w goes, so that the program never finds itself without a window.
        if (event->type() == QEvent::Close && m_opener != nullptr) m_opener->show();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_opener;
};

}  // namespace

void openInPlaceOf(QWidget* opener, QWidget* w) {
    if (opener == nullptr || w == nullptr) return;
    if (w->parentWidget() != opener) w->setParent(opener, w->windowFlags() | Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setAttribute(Qt::WA_QuitOnClose, false);
    closeOnEscape(w);
    new ShowOnClose(opener, w);
    opener->hide();
    w->show();
}

}  // namespace tallyrig
