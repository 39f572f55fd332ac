#pragma once

#include <string>
#include <vector>

namespace velundia::analysis {

// Which lead plays which part, found by its name when the reader names none: the His lead
// ("HIS", the distal pair first), the surface lead whose QRS onset is read (II, else the first
// limb or precordial lead), the atrial reference (an atrial pair away from the paced one).
int findHisLead(const std::vector<std::string>& names);
int findSurfaceLead(const std::vector<std::string>& names);
// pacedLeads: the leads that pace (their own atrial deflection is hidden under the artifacts).
int findAtrialLead(const std::vector<std::string>& names, const std::vector<int>& pacedLeads, int hisLead);
// The ventricular reference without a surface lead: a ventricular pair (RVA, RV, LV) that does not
// pace, the distal one first; -1 when none.
int findVentricularLead(const std::vector<std::string>& names, const std::vector<int>& pacedLeads);
// True for a lead named as ventricular (RV, RVA, LV).
bool isVentricularLead(const std::string& name);

}  // namespace velundia::analysis
