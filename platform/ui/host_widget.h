// The Qt widget behind each window. Its event handlers never run a window
// procedure: they queue messages, keep the layer's records of geometry and
// activation, or copy the retained image to the screen.
#pragma once

#include <QWidget>

#include "platform/ui/types.h"

class HostWidget : public QWidget {
  public:
    HostWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
    HWND hwnd() const { return hwnd_; }
    // The layer's own windows (message box, help viewer) hold Qt widgets
    // that move the keyboard focus among themselves.
    void setNativeContent(bool on) { nativeContent_ = on; }
    // A control whose face is a Qt widget shows no retained image: what
    // its face leaves unpainted shows its parent, as a dialog's controls
    // show the dialog's background.
    void setImageShown(bool on);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void queueKey(QKeyEvent* event, bool release);
    void queueMouse(QMouseEvent* event, UINT message);
    HWND hwnd_;
    bool nativeContent_ = false;
    bool imageShown_ = true;
};
