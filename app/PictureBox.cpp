/*
 * Keeps a widget's drawn picture in a RasterSurface canvas and shows it, running the paint handler
 * only when there is no picture, the size changed or a handler run was asked for. presentOnScreen
 * instead draws straight into the window's backing store image in a repaint brought about at once,
 * and records where in onScreen_; takePictureFromScreen copies those pixels back into the canvas
 * when the picture is asked for and before a move, resize or hide. hasPicture_, onScreen_ and
 * painting_ tie the paint event to both paths.
 */
#include "app/PictureBox.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace velundia {

namespace {
// A canvas is never smaller than one pixel, so a control squeezed to nothing still has one.
int canvasExtent(int extent) { return std::max(1, extent); }
}  // namespace

// Example: a ratio of 1.5 rounds to 2, 1.25 to 1; anything rounding to 0 still gives 1.
int surfaceScale(const QWidget& widget) { return std::max(1, qRound(widget.devicePixelRatioF())); }

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // Every paint covers the whole control with the canvas or the window colour, so Qt need not
    // clear it first; mouse tracking sends moves without a button held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

bool PictureBox::canvasFits() const {
    return canvas_ && canvas_->width() == canvasExtent(width()) && canvas_->height() == canvasExtent(height());
}

const RasterSurface* PictureBox::picture() const {
    takePictureFromScreen();
    return canvas_.get();
}

RasterSurface& PictureBox::canvas() {
    takePictureFromScreen();
    // The picture is taken back first so a fitting canvas holds what is on screen; a new canvas
    // after a size change has no picture, so the next paint runs the handler.
    if (!canvasFits()) {
        canvas_ = std::make_unique<RasterSurface>(canvasExtent(width()), canvasExtent(height()), surfaceScale(*this));
        hasPicture_ = false;
    }
    return *canvas_;
}

void PictureBox::picturePresented() {
    hasPicture_ = true;
    // Inside the paint handler, the paint in progress shows the canvas anyway, so no further
    // update is queued.
    if (!painting_) update();
}

void PictureBox::requestPaintHandler() {
    handlerPending_ = true;
    update();
}

QImage* PictureBox::screenImage() const {
    const QWidget* top = window();
    QBackingStore* store = top ? top->backingStore() : nullptr;
    // A backing store painting into something other than a QImage yields null, and drawing on
    // screen is then not possible.
    auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (!image || image->isNull()) return nullptr;
    const QImage::Format format = image->format();
    // Pixels written as 0xFFRRGGBB read the same in each of these.
    const bool ours = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                      format == QImage::Format_ARGB32_Premultiplied;
    return ours ? image : nullptr;
}

std::optional<PictureBox::OnScreen> PictureBox::placeOnScreen() const {
    const QImage* image = screenImage();
    if (!image || !canvas_) return std::nullopt;
    const int scale = canvas_->scale();
    // The canvas's pixels are written one for one, so the scales must match. Example: a control at
    // logical (10, 20) at scale 2 starts at device pixel (20, 40).
    if (image->devicePixelRatio() != scale) return std::nullopt;
    const QPoint origin = mapTo(window(), QPoint(0, 0)) * scale;
    const QRect area(origin, QSize(canvas_->width(), canvas_->height()) * scale);
    // A control reaching outside the image cannot be drawn there.
    if (!image->rect().contains(area)) return std::nullopt;
    return OnScreen{image->constBits(), image->size(), image->bytesPerLine(), origin};
}

bool PictureBox::canPresentOnScreen() const {
    const QWindow* shownIn = window()->windowHandle();
    // Drawn whole: nothing covers part of the control, and it has no controls of its own on it.
    return !painting_ && canvasFits() && isVisible() && updatesEnabled() && shownIn && shownIn->isExposed() &&
           visibleRegion() == QRegion(rect()) && findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty() &&
           placeOnScreen();
}

bool PictureBox::presentOnScreen(const std::function<void(RasterSurface&)>& draw) {
    if (!canPresentOnScreen()) return false;
    // The window is watched so that its resize or hide takes the picture back before the backing
    // store is replaced.
    if (watchedWindow_ != window()) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    screenDraw_ = &draw;
    screenDrawn_ = false;
    // repaint paints at once, so paintEvent sees screenDraw_ set and calls drawOnScreen before it
    // is cleared; if no paint comes, screenDrawn_ stays false.
    repaint();
    screenDraw_ = nullptr;
    return screenDrawn_;
}

bool PictureBox::drawOnScreen() {
    QImage* image = screenImage();
    const std::optional<OnScreen> place = placeOnScreen();
    if (!image || !place || !canvasFits()) return false;
    RasterSurface& kept = *canvas_;
    const int scale = kept.scale();
    // Points at the control's first pixel in the image; rows are bytesPerLine / 4 pixels apart.
    auto* pixels = reinterpret_cast<uint32_t*>(image->bits() + place->origin.y() * image->bytesPerLine()) +
                   place->origin.x();
    RasterSurface screen(pixels, static_cast<int>(image->bytesPerLine() / 4), kept.width(), kept.height(), scale);
    // The screen surface starts from the canvas's tools and current point and hands them back, so
    // later drawing on the canvas continues from there.
    screen.setTools(kept.tools());
    screen.moveTo(kept.currentPoint().x, kept.currentPoint().y);
    painting_ = true;
    (*screenDraw_)(screen);
    painting_ = false;
    kept.setTools(screen.tools());
    kept.moveTo(screen.currentPoint().x, screen.currentPoint().y);
    // Recording the place marks the canvas as lagging behind the screen until
    // takePictureFromScreen copies it back.
    onScreen_ = placeOnScreen();
    hasPicture_ = true;
    screenDrawn_ = true;
    return true;
}

void PictureBox::takePictureFromScreen() const {
    if (!onScreen_) return;
    const OnScreen was = *onScreen_;
    // Cleared first, so the pixels are copied back at most once per picture drawn on screen.
    onScreen_.reset();
    const QImage* image = screenImage();
    // When the backing store image was replaced or reshaped, its pixels are gone: the picture is
    // dropped and the paint handler draws it anew.
    if (!image || !canvas_ || image->constBits() != was.bits || image->size() != was.size ||
        image->bytesPerLine() != was.bytesPerLine) {
        hasPicture_ = false;
        return;
    }
    const QRect area(was.origin, canvas_->image().size());
    if (!image->rect().contains(area)) {
        hasPicture_ = false;
        return;
    }
    const auto stride = static_cast<int>(image->bytesPerLine() / 4);
    const uint32_t* first = reinterpret_cast<const uint32_t*>(image->constBits()) + was.origin.y() * stride + was.origin.x();
    const RasterSurface shown(const_cast<uint32_t*>(first), stride, canvas_->width(), canvas_->height(), canvas_->scale());
    canvas_->draw(0, 0, shown);
}

void PictureBox::moveEvent(QMoveEvent* event) {
    takePictureFromScreen();  // still where it was drawn: the backing store is repainted later
    QWidget::moveEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    takePictureFromScreen();
    QWidget::resizeEvent(event);
}

void PictureBox::hideEvent(QHideEvent* event) {
    takePictureFromScreen();
    QWidget::hideEvent(event);
}

bool PictureBox::eventFilter(QObject* watched, QEvent* event) {
    // The window's backing store is made anew at its next paint after a resize.
    if (watched == watchedWindow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Hide))
        takePictureFromScreen();
    return QWidget::eventFilter(watched, event);
}

void PictureBox::paintEvent(QPaintEvent*) {
    // During presentOnScreen the picture goes into the backing store; if that cannot be done, the
    // usual path below draws.
    if (screenDraw_ && drawOnScreen()) return;
    // Painting into the backing store that still holds the picture drawn there, with nothing new
    // asked of the paint handler: nothing to do.
    if (onScreen_ && !painting_ && !handlerPending_ && canvasFits()) {
        QPainter probe(this);
        const bool intoScreen = probe.paintEngine() && probe.paintEngine()->paintDevice() == screenImage();
        probe.end();
        // Nothing moved and the paint goes into the same image, so the picture is still there and
        // painting the canvas over it is skipped; otherwise it is taken back first.
        if (intoScreen && placeOnScreen() == onScreen_) return;
        takePictureFromScreen();
    }
    // The handler runs with painting_ set, so its picturePresented calls queue no further update.
    if (onPaint && (!hasPicture_ || !canvasFits() || handlerPending_)) {
        handlerPending_ = false;
        painting_ = true;
        onPaint();
        painting_ = false;
    }
    QPainter painter(this);
    if (hasPicture_ && canvas_) {
        painter.drawImage(0, 0, canvas_->image());
    } else {
        // Without a picture the control shows the window colour.
        painter.fillRect(rect(), palette().window());
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    // Positions are the control's logical pixels, rounded to whole points.
    if (onMouseDown) onMouseDown(event->button(), event->modifiers(), event->position().toPoint().x(),
                                 event->position().toPoint().y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    if (onMouseMove) onMouseMove(event->modifiers(), event->position().toPoint().x(), event->position().toPoint().y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (onMouseUp) onMouseUp(event->button(), event->modifiers(), event->position().toPoint().x(),
                             event->position().toPoint().y());
}

}  // namespace velundia
