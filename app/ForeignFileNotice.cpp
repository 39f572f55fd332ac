/*
 * Shows the EDF/BDF/DICOM open filters and, after a foreign file is opened, loads its marks and
 * tells the user in a message box what the file held that cannot be shown.
 */
#include "app/ForeignFileNotice.h"

#include "app/Dialogs.h"
#include "session/ViewSession.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace velundia {

namespace {
const char* const ForeignFilters =
    QT_TRANSLATE_NOOP("Dialog", "|EDF, EDF+, BDF(*.edf *.bdf *.rec)|*.edf;*.bdf;*.rec|DICOM waveform(*.dcm)|*.dcm");
}  // namespace

QString foreignOpenFilters() { return QCoreApplication::translate("Dialog", ForeignFilters); }

void foreignFileOpened(Dialogs& dialogs, QWidget* parent, ViewSession& session, const std::function<void()>& marksLoaded) {
    if (!session.foreign()) return;
    // marksLoaded runs only when marks were actually loaded, and only when a callback is given.
    if (session.loadForeignMarks() && marksLoaded) marksLoaded();
    // When nothing was left out, no message is shown; a native file never reaches this point.
    if (session.foreign()->leftOut.empty()) return;
    QString text = QCoreApplication::translate("Message", "Not shown from this %1 file:")
                       .arg(QString::fromStdString(session.foreign()->format));
    for (const std::string& line : session.foreign()->leftOut) text += QLatin1Char('\n') + QString::fromStdString(line);
    dialogs.showMessage(parent, QMessageBox::Information, QCoreApplication::translate("Message", "Warning"), text);
}

}  // namespace velundia
