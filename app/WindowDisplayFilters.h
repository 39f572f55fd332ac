#pragma once

#include <string>

namespace velundia {

class TSDIAppForm;
class ViewSession;

// The display filters in the window (the view session keeps them): Tool, Filters..., and the
// marks that say which leads are filtered, a tooltip on the lead list and a " ~" after the lead
// label, and the trace box's tooltip over a zero-phase filter's edge. With every filter off
// nothing here touches a control.
class WindowDisplayFilters {
public:
    WindowDisplayFilters(TSDIAppForm& window, ViewSession& session);
    WindowDisplayFilters(const WindowDisplayFilters&) = delete;
    WindowDisplayFilters& operator=(const WindowDisplayFilters&) = delete;

    void edit();   // the dialog of the shown leads' filters, then the store and the pictures anew
    void apply();  // after a change of the filters: the store shows them
    void sayFailed(const std::string& error);  // the filters that could not be made are off
    void mark();   // the lead list and labels as the filters stand

private:
    std::string leadFilterText(int channel) const;

    TSDIAppForm& window_;
    ViewSession& session_;
    bool marked_ = false;  // the lead list and labels carry filter marks
    bool edgeTips_ = false;  // the trace box tells a filter's edge band, from the first filter on
};

}  // namespace velundia
