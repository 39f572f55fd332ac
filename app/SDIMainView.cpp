#include "app/SDIMain.h"

#include "app/PictureBox.h"
#include "app/WidgetHelpers.h"
#include "interaction/Divider.h"
#include "interaction/Overlay.h"
#include "view/LeadLabels.h"
#include "view/OverviewStrip.h"
#include "view/QtColour.h"
#include "view/TraceGeometry.h"
#include "view/TraceRenderer.h"
#include "view/TwelveLeadSheet.h"
#include "view/WholeOverview.h"

#include "app/ClickLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace velundia {

namespace {
constexpr int LeadLabelHeight = 16;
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

// The trace box shows the OverlaySurface itself, so presenting the overlay copies nothing.
// Whoever is handed the scene may draw on the box, so it no longer holds the traces alone.
OverlayScene TSDIAppForm::overlayScene() {
    RasterSurface& overlay = OverlaySurface();
    boxHoldsTraces_ = false;
    return OverlayScene{overlay,           renderedTraces(),    overlay,
                        PaintBox1->width(), PaintBox1->height(), settings_, intervalLabel()};
}

RasterSurface& TSDIAppForm::renderedTraces() const {
    if (tracesToRender_) {
        const TraceInputs& in = *tracesToRender_;
        DrawTraces(*TraceSurface, RenderInputs{recording_, in.leads, in.settings, in.controls});
        tracesToRender_.reset();
    }
    return *TraceSurface;
}

const RasterSurface* TSDIAppForm::traceSurface() const { return TraceSurface ? &renderedTraces() : nullptr; }

void TSDIAppForm::setScrollRangeX() {
    ScrollBarX->setMaximum(scrollMaximum(recording_.loadedSamples, visibleWindow(PaintBox1->width(), settings_)));
}

void TSDIAppForm::clearMeasurementList() {
    clearMeasurements(measurements_);
    syncDividerCaption();
}

void TSDIAppForm::syncDividerCaption() {
    setFontColour(SpeedButtonS1, toQColor(dividerCaptionColour(measurements_)));
}

// --- drawing steps ---

void TSDIAppForm::RebuildSurfaces() {
    ++surfaceRebuilds_;
    TraceSurface.reset();
    tracesToRender_.reset();
    boxHoldsTraces_ = false;
    OverviewSurface.reset();
    OverviewSurface = std::make_unique<RasterSurface>(PaintBox3->width(), PaintBox3->height(), surfaceScale(*PaintBox3));
    // The OverlaySurface is the trace box's own picture, made here at the box's size: every
    // composition on it is presented before its handler returns, so one buffer serves both and
    // a scroll step copies the whole picture once less.
    OverlaySurface();
    const int scale = surfaceScale(*PaintBox1);
    TraceSurface = CheckBox3->isChecked() ? std::make_unique<RasterSurface>(SheetWidth, SheetHeight, scale)
                                          : std::make_unique<RasterSurface>(PaintBox1->width(), PaintBox1->height(), scale);
    // What the boxes show was drawn from the old surfaces; their paint handlers draw anew.
    PaintBox1->requestPaintHandler();
    PaintBox3->requestPaintHandler();
    setScrollRangeX();
    ScrollBarX->setValue(0);
    ScrollBar2->setMaximum(PaintBox1->height() - MoveBarMargin);
    CheckBox1->setChecked(false);
    PlaceLeadLabels();
}

// The rows the renderer lays out are stored into position here, so the renderer itself reads
// its inputs only.
void TSDIAppForm::RenderTraces() {
    if (!TraceSurface) return;
    const ViewControls controls = currentControls();
    StoreRowCentres(leads_, recording_, controls);
    tracesToRender_.reset();
    boxHoldsTraces_ = false;
    RasterSurface& box = OverlaySurface();
    if (CheckBox3->isChecked() || box.width() != TraceSurface->width() || box.height() != TraceSurface->height() ||
        box.scale() != TraceSurface->scale()) {
        DrawTraces(*TraceSurface, RenderInputs{recording_, leads_, settings_, controls});
        if (CheckBox3->isChecked()) {
            Image1->canvas().draw(0, 0, *TraceSurface);
            Image1->picturePresented();
        }
        return;
    }
    // The picture TraceSurface would hold, drawn where the measurements go on it next; the box
    // keeps its own pen, brush, font and current point for them.
    const Canvas::Tools tools = box.tools();
    const Point at = box.currentPoint();
    DrawTraces(box, RenderInputs{recording_, leads_, settings_, controls});
    box.setTools(tools);
    box.moveTo(at.x, at.y);
    tracesToRender_ = TraceInputs{leads_, settings_, controls};
    boxHoldsTraces_ = true;
}

void TSDIAppForm::RenderOverview() {
    if (!OverviewSurface) return;
    velundia::RenderWholeOverview(*OverviewSurface, recording_, leads_, currentControls(), overviewColumns());
    PaintBox3->canvas().draw(0, 0, *OverviewSurface);
    PaintBox3->picturePresented();
}

void TSDIAppForm::DrawViewportFrame() {
    if (!OverviewSurface || recording_.totalSamples == 0) return;
    velundia::DrawViewportFrame(PaintBox3->canvas(), *OverviewSurface, recording_, settings_, currentControls());
    PaintBox3->picturePresented();
}

void TSDIAppForm::PlaceLeadLabels() {
    const auto placements = velundia::PlaceLeadLabels(recording_, leads_, currentControls());
    for (std::size_t i = 0; i < LabelE.size(); ++i) {
        ClickLabel* lead = LabelE[i];
        const LeadLabelPlacement& p = placements[i];
        if (!p.visible) {
            lead->hide();
            continue;
        }
        lead->setGeometry(p.left, p.top, p.width, LeadLabelHeight);
        lead->setText(fromFileText(p.caption));
        setFontColour(lead, toQColor(p.colour));
        lead->show();
    }
    markFilteredLeads();
}

void TSDIAppForm::PresentOverlay() {
    if (!surfacesExist()) return;
    if (boxHoldsTraces_) {
        // The box holds the traces just rendered: the measurements go on them, nothing is copied.
        RasterSurface& overlay = OverlaySurface();
        OverlayScene scene{overlay, overlay, overlay, PaintBox1->width(), PaintBox1->height(), settings_, intervalLabel()};
        scene.overlayHoldsTrace = true;
        boxHoldsTraces_ = false;
        velundia::PresentOverlay(measurements_, scene);
    } else {
        velundia::PresentOverlay(measurements_, overlayScene());
    }
    PaintBox1->picturePresented();
    RefreshReadings();
}

// --- handlers of the global view settings ---

void TSDIAppForm::RadioButtonS1Click(QObject* Sender) {
    const int tag = tagOf(Sender);
    settings_.sweepNumerator = tag > 0 ? tag : 1;
    settings_.sweepDenominator = tag > 0 ? 1 : -tag;
    setScrollRangeX();
    ScrollBarX->setValue(0);
    clearMeasurementList();
    RenderTraces();
    PresentOverlay();
    RenderOverview();
    DrawViewportFrame();
}

void TSDIAppForm::ScrollBarGChange(QObject*) {
    RenderTraces();
    RenderOverview();
    DrawViewportFrame();
    PresentOverlay();
    const QString shown = QString::number(50 - ScrollBarG->value());  // the user reads 50 - divisor
    setCaption(Label64, shown);
    setCaption(Label66, shown);
}

void TSDIAppForm::ScrollBar3Change(QObject*) {
    settings_.brushWidth = ScrollBar3->value();
    setCaption(Label109, QString::number(ScrollBar3->value()));
    RenderTraces();
    PresentOverlay();
}

void TSDIAppForm::CheckBox5Click(QObject*) {
    settings_.brushShape = CheckBox5->isChecked() ? BrushShape::Round : BrushShape::Square;
    RenderTraces();
    PresentOverlay();
    flipCheck(Br);
}

void TSDIAppForm::CheckBox2Click(QObject*) {
    RenderTraces();
    PresentOverlay();
    flipCheck(Roo);
}

void TSDIAppForm::CheckBox4Click(QObject*) {
    settings_.clippingOn = CheckBox4->isChecked();
    RenderTraces();
    PresentOverlay();
    flipCheck(Clip);
}

void TSDIAppForm::CheckBox6Click(QObject*) {
    settings_.numberBackClear = !CheckBox6->isChecked();
    PresentOverlay();
    flipCheck(GBack);
}

void TSDIAppForm::CheckBox3Click(QObject*) {
    RebuildSurfaces();
    const bool sheet = CheckBox3->isChecked();
    PaintBox1->setVisible(!sheet);
    Image1->setVisible(sheet);
    ScrollBox1->setVisible(sheet);
    RenderTraces();
    RenderOverview();
    DrawViewportFrame();
    showSheetLeadNotice();
    flipCheck(Twelve);
}

void TSDIAppForm::ScrollBarE0Change(QObject* Sender) {
    const auto n = static_cast<std::size_t>(tagOf(Sender));
    if (n >= ScrollBarE.size()) return;
    setCaption(LabelA[n], QString::fromLatin1(calibrationCaption(ScrollBarE[n]->value())));
    RenderTraces();
}

// --- scrolling and painting ---

void TSDIAppForm::ScrollBarXChange(QObject*) {
    RenderTraces();
    DrawViewportFrame();
    PresentOverlay();
}

void TSDIAppForm::PaintBox1Paint(QObject*) {
    RenderTraces();
    PresentOverlay();
}

void TSDIAppForm::PaintBox3Paint(QObject*) {
    RenderOverview();
    DrawViewportFrame();
}

}  // namespace velundia
