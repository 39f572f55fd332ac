#include "app/SDIMain.h"

#include "app/PictureBox.h"
#include "app/WidgetHelpers.h"
#include "app/WindowDisplayFilters.h"
#include "app/WindowReadings.h"
#include "interaction/Divider.h"
#include "interaction/Overlay.h"
#include "view/QtColour.h"
#include "view/TraceGeometry.h"
#include "view/TwelveLeadSheet.h"

#include "app/ClickLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace velundia {

namespace {
constexpr int MoveBarMargin = 40;  // ScrollBar2 reaches trace-box height - 40
}  // namespace

ViewControls TSDIAppForm::currentControls() const {
    ViewControls c;
    c.traceWidth = PaintBox1->width();
    c.traceHeight = PaintBox1->height();
    c.stripWidth = PaintBox3->width();
    c.stripHeight = PaintBox3->height();
    c.firstSample = ScrollBarX->value();
    c.globalGain = ScrollBarG->value();
    c.ruler = CheckBox2->isChecked();
    c.twelveLead = CheckBox3->isChecked();
    c.moveMode = CheckBox1->isChecked();
    c.overviewLead = ComboBox1->currentIndex();
    c.listSelection = CheckListBox1->currentRow();
    for (std::size_t n = 0; n < ScrollBarE.size(); ++n) c.calibrationSteps[n] = ScrollBarE[n]->value();
    return c;
}

RasterSurface& TSDIAppForm::OverlaySurface() { return PaintBox1->canvas(); }

const RasterSurface* TSDIAppForm::overlaySurface() const { return surfacesExist() ? PaintBox1->picture() : nullptr; }

OverlayScene TSDIAppForm::overlayScene() { return session_.overlayScene(drawTargets(), currentControls()); }

void TSDIAppForm::setScrollRangeX() {
    ScrollBarX->setMaximum(scrollMaximum(recording().loadedSamples, visibleWindow(PaintBox1->width(), viewSettings())));
}

void TSDIAppForm::clearMeasurementList() {
    clearMeasurements(session_.measurements());
    syncDividerCaption();
}

void TSDIAppForm::syncDividerCaption() {
    setFontColour(SpeedButtonS1, toQColor(dividerCaptionColour(measurements())));
}

// --- drawing ---

void TSDIAppForm::RebuildSurfaces() {
    ++surfaceRebuilds_;
    screenRatio_ = devicePixelRatioF();
    // The OverlaySurface is the trace box's own picture, made here at the box's size: every
    // composition on it is presented before its handler returns, so one buffer serves both and
    // a scroll step copies the whole picture once less.
    OverlaySurface();
    session_.rebuildSurfaces(currentControls(), surfaceScale(*PaintBox1), surfaceScale(*PaintBox3));
    // What the boxes show was drawn from the old surfaces; their paint handlers draw anew.
    PaintBox1->requestPaintHandler();
    PaintBox3->requestPaintHandler();
    setScrollRangeX();
    ScrollBarX->setValue(0);
    ScrollBar2->setMaximum(PaintBox1->height() - MoveBarMargin);
    CheckBox1->setChecked(false);
    redraw({DrawStep::Labels});
}

// Moved to a screen of another pixel ratio, the window makes its surfaces anew at that ratio as
// a resize does; the boxes' paint handlers then draw them at once.
void TSDIAppForm::followScreenRatio() {
    if (!surfacesExist() || devicePixelRatioF() == screenRatio_) return;
    RebuildSurfaces();
}

DrawTargets TSDIAppForm::drawTargets() { return surfacesExist() ? drawTargets(&OverlaySurface()) : DrawTargets{}; }

DrawTargets TSDIAppForm::drawTargets(RasterSurface* box) {
    DrawTargets targets;
    if (!surfacesExist()) return targets;
    targets.box = box;
    targets.strip = &PaintBox3->canvas();
    if (CheckBox3->isChecked()) targets.sheet = &Image1->canvas();
    targets.intervalLabel = intervalLabel();
    // Each picture is shown as soon as its step has drawn it.
    targets.drawn = [this](DrawStep step) {
        if (step == DrawStep::Traces && CheckBox3->isChecked()) Image1->picturePresented();
        if (step == DrawStep::Overview || step == DrawStep::Frame) PaintBox3->picturePresented();
        if (step != DrawStep::Overlay) return;
        PaintBox1->picturePresented();
        readings_->refresh();
    };
    return targets;
}

// The steps that draw elsewhere (the strip) run first, as they never read the trace box; then the
// leads and the measurements are drawn straight into the backing store, one whole-picture copy
// less than drawing the box's canvas and copying it to the screen.
bool TSDIAppForm::presentBoxOnScreen(std::initializer_list<DrawStep> steps) {
    const auto has = [&](DrawStep step) { return std::find(steps.begin(), steps.end(), step) != steps.end(); };
    if (!surfacesExist() || CheckBox3->isChecked() || !has(DrawStep::Traces) || !has(DrawStep::Overlay) ||
        has(DrawStep::Labels) || !PaintBox1->canPresentOnScreen())
        return false;
    std::vector<DrawStep> elsewhere;
    for (const DrawStep step : steps)
        if (step != DrawStep::Traces && step != DrawStep::Overlay) elsewhere.push_back(step);
    session_.redraw(elsewhere, drawTargets(nullptr), currentControls());
    bool overlaid = false;
    const bool onScreen = PaintBox1->presentOnScreen([&](RasterSurface& screen) {
        DrawTargets box = drawTargets(&screen);
        box.drawn = [&](DrawStep step) { overlaid = overlaid || step == DrawStep::Overlay; };
        session_.redraw({DrawStep::Traces, DrawStep::Overlay}, box, currentControls());
    });
    if (!onScreen) session_.redraw({DrawStep::Traces, DrawStep::Overlay}, drawTargets(), currentControls());
    else if (overlaid) readings_->refresh();  // after the paint: it sets texts of other controls
    return true;
}

void TSDIAppForm::redraw(std::initializer_list<DrawStep> steps) {
    if (presentBoxOnScreen(steps)) return;
    DrawTargets targets = drawTargets();
    targets.placeLabels = [this](const LeadLabelPlacements& placements) {
        placeLeadLabels(LabelE, placements);
        filters_->mark();
    };
    session_.redraw(steps, targets, currentControls());
}

// --- handlers of the global view settings ---

void TSDIAppForm::RadioButtonS1Click(QObject* Sender) {
    const int tag = tagOf(Sender);
    ViewSettings& settings = session_.settings();
    settings.sweepNumerator = tag > 0 ? tag : 1;
    settings.sweepDenominator = tag > 0 ? 1 : -tag;
    setScrollRangeX();
    ScrollBarX->setValue(0);
    clearMeasurementList();
    redraw({DrawStep::Traces, DrawStep::Overlay, DrawStep::Overview, DrawStep::Frame});
}

// This handler has always drawn the strip before the overlay (the overlay does not depend on the
// gain, so every picture is the same either way); the order is kept as it always ran.
void TSDIAppForm::ScrollBarGChange(QObject*) {
    redraw({DrawStep::Traces, DrawStep::Overview, DrawStep::Frame, DrawStep::Overlay});
    const QString shown = QString::number(50 - ScrollBarG->value());  // the user reads 50 - divisor
    setCaption(Label64, shown);
    setCaption(Label66, shown);
}

void TSDIAppForm::ScrollBar3Change(QObject*) {
    session_.settings().brushWidth = ScrollBar3->value();
    setCaption(Label109, QString::number(ScrollBar3->value()));
    redraw({DrawStep::Traces, DrawStep::Overlay});
}

void TSDIAppForm::CheckBox5Click(QObject*) {
    session_.settings().brushShape = CheckBox5->isChecked() ? BrushShape::Round : BrushShape::Square;
    redraw({DrawStep::Traces, DrawStep::Overlay});
    flipCheck(Br);
}

void TSDIAppForm::CheckBox2Click(QObject*) {
    redraw({DrawStep::Traces, DrawStep::Overlay});
    flipCheck(Roo);
}

void TSDIAppForm::CheckBox4Click(QObject*) {
    session_.settings().clippingOn = CheckBox4->isChecked();
    redraw({DrawStep::Traces, DrawStep::Overlay});
    flipCheck(Clip);
}

void TSDIAppForm::CheckBox6Click(QObject*) {
    session_.settings().numberBackClear = !CheckBox6->isChecked();
    redraw({DrawStep::Overlay});
    flipCheck(GBack);
}

void TSDIAppForm::CheckBox3Click(QObject*) {
    RebuildSurfaces();
    const bool sheet = CheckBox3->isChecked();
    PaintBox1->setVisible(!sheet);
    Image1->setVisible(sheet);
    ScrollBox1->setVisible(sheet);
    redraw({DrawStep::Traces, DrawStep::Overview, DrawStep::Frame});
    showSheetLeadNotice();
    flipCheck(Twelve);
}

void TSDIAppForm::ScrollBarE0Change(QObject* Sender) {
    const auto n = static_cast<std::size_t>(tagOf(Sender));
    if (n >= ScrollBarE.size()) return;
    setCaption(LabelA[n], QString::fromLatin1(calibrationCaption(ScrollBarE[n]->value())));
    redraw({DrawStep::Traces});
}

// --- scrolling and painting ---

// A scroll step frames the new window on the strip before the measurements go on the traces.
void TSDIAppForm::ScrollBarXChange(QObject*) { redraw({DrawStep::Traces, DrawStep::Frame, DrawStep::Overlay}); }

void TSDIAppForm::PaintBox1Paint(QObject*) {
    redraw({DrawStep::Traces, DrawStep::Overlay});
}

void TSDIAppForm::PaintBox3Paint(QObject*) { redraw({DrawStep::Overview, DrawStep::Frame}); }

}  // namespace velundia
