#pragma once

#include "view/RasterSurface.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velundia {

// Device pixels per logical pixel for the surfaces a widget shows: its device pixel ratio rounded
// to a whole number (a picture at 1.5 is drawn at 2 and scaled down by Qt).
int surfaceScale(const QWidget& widget);

// A control drawn by the program (PaintBox1, PaintBox3, Image1): it keeps the last picture
// copied onto its canvas and shows it. Its paint handler runs only while there is no
// picture yet, when the size changed since the last one, or after requestPaintHandler()
// (the surfaces behind the picture were rebuilt, so the picture is stale).
//
// A picture may also be drawn straight into the window's backing store (presentOnScreen), which
// spares the copy from the canvas to the screen. The canvas then takes the picture back from the
// backing store the first time anyone asks for it, and before the window or the control is
// resized, moved or hidden, while the backing store still holds it.
class PictureBox : public QWidget {
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The control's canvas, the size of the control (re-created, empty, when the size changed).
    RasterSurface& canvas();
    // The picture as last presented; null before anything was drawn.
    const RasterSurface* picture() const;
    // Marks the canvas as the current picture and schedules a repaint.
    void picturePresented();
    // Whether presentOnScreen can draw now: the control is shown whole in an exposed window
    // whose backing store is a 32-bit image, and its canvas has the control's size.
    bool canPresentOnScreen() const;
    // Draws a new picture with `draw` straight into the backing store, in a paint event brought
    // about now, on a surface that starts from the canvas's pen, brush, font and current point
    // and hands them back. False when that paint did not come (nothing was drawn then).
    bool presentOnScreen(const std::function<void(RasterSurface&)>& draw);
    // The next paint runs the paint handler, whatever the canvas holds.
    void requestPaintHandler();

    std::function<void()> onPaint;  // the control's paint handler (PaintBox1Paint, PaintBox3Paint)
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int, int)> onMouseDown;
    std::function<void(Qt::KeyboardModifiers, int, int)> onMouseMove;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int, int)> onMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where a picture drawn straight into the backing store lies there.
    struct OnScreen {
        const uchar* bits = nullptr;  // the backing store image's pixels, its size and row length
        QSize size;
        qsizetype bytesPerLine = 0;
        QPoint origin;  // the control's top-left device pixel in it
        bool operator==(const OnScreen& other) const {
            return bits == other.bits && size == other.size && bytesPerLine == other.bytesPerLine &&
                   origin == other.origin;
        }
    };
    bool canvasFits() const;
    // The backing store image, when it is one this control can draw on.
    QImage* screenImage() const;
    std::optional<OnScreen> placeOnScreen() const;
    // Draws the pending presentOnScreen picture into the backing store; false when it cannot.
    bool drawOnScreen();
    // Copies the picture drawn on screen into the canvas, if one is there; when the backing
    // store no longer holds it, the paint handler draws the picture anew.
    void takePictureFromScreen() const;

    std::unique_ptr<RasterSurface> canvas_;
    const std::function<void(RasterSurface&)>* screenDraw_ = nullptr;  // during presentOnScreen
    bool screenDrawn_ = false;
    mutable std::optional<OnScreen> onScreen_;  // set while the canvas lags behind the screen
    mutable bool hasPicture_ = false;
    QPointer<QWidget> watchedWindow_;  // whose resizes and hides take the picture back first
    bool handlerPending_ = false;
    bool painting_ = false;
};

}  // namespace velundia
