/*
 * Writes a study analysis result as JSON or as two CSV tables. StudyJson wraps a JsonWriter with
 * helpers that write null for absent values, round milliseconds to a tenth and turn channel
 * indexes into lead names. writeStudyJson writes one object in a fixed order: the header, the
 * leads and filters, then the stimuli, the beats and the protocols, each protocol with its steps
 * written by writeStep. writeStudyCsv writes the beats table and then the protocol steps table,
 * each under a line starting with '#'. Both look up lead names by the channel indexes stored in
 * the result.
 */
#include "tools/StudyTables.h"

#include "recording/FileText.h"
#include "tools/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace velundia::cli {

namespace {

// Times in ms to a tenth (frames at 1000 and 2000/s are whole and half ms).
std::string msText(double ms) {
    char text[64];
    // Rounds to a tenth before formatting, so 12.34 gives "12.3" and 249.96 gives "250.0", which
    // the next steps shorten.
    const double tenths = std::round(ms * 10) / 10;
    const auto r = std::to_chars(text, text + sizeof text, tenths, std::chars_format::fixed, 1);
    std::string s(text, static_cast<std::size_t>(r.ptr - text));
    // Drops a ".0" tail, so "250.0" becomes "250" and "0.0" becomes "0"; "12.5" keeps its tenth.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    // A small negative such as -0.04 rounds to -0.0, which prints "-0.0", is trimmed to "-0" and
    // is then shown as "0".
    return s == "-0" ? "0" : s;
}

// Wraps the JSON writer and the name table for one output; each helper writes a key and its value,
// with null standing for an absent value.
class StudyJson {
public:
    StudyJson(std::ostream& out, const StudyTableNames& names) : json_(out), names_(names) {}

    void ms(const char* name, const std::optional<double>& v) {
        json_.key(name);
        // The same rounding to a tenth as msText, but written as a JSON number, so 12.34 becomes
        // 12.3.
        if (v) json_.real(std::round(*v * 10) / 10);
        else json_.null();
    }
    void frame(const char* name, const std::optional<int64_t>& v) {
        json_.key(name);
        if (v) json_.value(*v);
        else json_.null();
    }
    void lead(const char* name, int channel) {
        json_.key(name);
        // A negative channel means the result has no such lead, so null is written instead of
        // indexing the names.
        if (channel < 0) {
            json_.null();
            return;
        }
        json_.value(names_.leads[static_cast<std::size_t>(channel)]);
    }
    void flag(const char* name, bool v) {
        json_.key(name);
        json_.boolean(v);
    }
    JsonWriter& writer() { return json_; }

private:
    JsonWriter json_;
    const StudyTableNames& names_;
};

// Writes one protocol step as an object. Some fields appear only in some cases, so readers must
// allow for them being absent.
void writeStep(StudyJson& j, const analysis::ProtocolStep& s) {
    JsonWriter& w = j.writer();
    w.beginObject();
    w.field("train", s.train);
    j.ms("cl_ms", s.clMs);
    j.ms("s1s2_ms", s.s1s2Ms);
    w.key("couplings_ms");
    w.beginArray();
    for (double c : s.couplingsMs) w.real(std::round(c * 10) / 10);
    w.endArray();
    j.ms("a1a2_ms", s.a1a2Ms);
    j.ms("a2h2_ms", s.a2h2Ms);
    j.ms("h1h2_ms", s.h1h2Ms);
    j.ms("v1v2_ms", s.v1v2Ms);
    j.ms("h2v2_ms", s.h2v2Ms);
    j.flag("atrial_capture", s.atrialCapture);
    j.flag("av_conduction", s.avConduction);
    j.flag("hp_conduction", s.hpConduction);
    // The ventricular fields appear only when the ventricle was captured or the atrium was not; an
    // ordinary atrial step leaves them out.
    if (s.ventricularCapture || !s.atrialCapture) {
        j.flag("ventricular_capture", s.ventricularCapture);
        j.flag("retrograde_conduction", s.retrogradeConduction);
        j.ms("va_ms", s.vaMs);
    }
    // Stimulus and conduction counts are written only when the step has a cycle length.
    if (s.clMs) {
        w.field("stimuli", s.stimuli);
        w.field("conducted", s.conducted);
    }
    w.endObject();
}

// A lead name in a CSV cell: UTF-8, quoted, a quote doubled.
std::string csvName(const std::string& name) {
    std::string cell = "\"";
    // Each quote is doubled, so a name like CS "9" becomes "CS ""9""" inside the outer quotes,
    // keeping commas and quotes inside one cell.
    for (char c : fileTextUtf8(name)) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

// An absent value gives an empty cell, not a zero.
std::string csvMs(const std::optional<double>& v) { return v ? msText(*v) : std::string(); }
std::string csvFrame(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string(); }

}  // namespace

void writeStudyJson(std::ostream& out, const analysis::StudyResult& r, const StudyTableNames& names,
                    const std::string& file) {
    StudyJson j(out, names);
    JsonWriter& w = j.writer();
    w.beginObject();
    w.field("file", file);
    w.key("rate");
    w.real(r.rate);
    w.field("from", r.from);
    w.field("to", r.to);
    // Marks the reader accepted or corrected (readings saved with corrections) are said so.
    w.field("found_by", r.correctedByReader() ? "program and reader" : "program");
    j.lead("his_lead", r.hisLead);
    j.lead("atrial_lead", r.atrialLead);
    j.lead("surface_lead", r.surfaceLead);
    j.lead("ventricular_lead", r.ventricularLead);
    w.key("filters");
    w.beginArray();
    // Channels whose filter description is empty are skipped, so only filtered leads are listed;
    // index c is also used for names.leads.
    for (std::size_t c = 0; c < names.filters.size(); ++c) {
        const std::string text = filterDescription(names.filters[c]);
        if (text.empty()) continue;
        w.beginObject();
        w.field("lead", names.leads[c]);
        w.field("filter", text);
        w.endObject();
    }
    w.endArray();

    w.key("stimuli");
    w.beginArray();
    for (const analysis::Stimulus& s : r.stimuli) {
        w.beginObject();
        w.field("frame", s.frame);
        j.lead("lead", s.lead);
        w.key("leads");
        w.beginArray();
        for (int l : s.leads) w.value(names.leads[static_cast<std::size_t>(l)]);
        w.endArray();
        w.field("label", s.label);
        w.field("train", s.train);
        j.ms("coupling_ms", s.couplingMs);
        // by_reader is written only when true; stimuli found by the program leave the key out.
        if (s.byReader) {
            w.key("by_reader");
            w.boolean(true);
        }
        w.endObject();
    }
    w.endArray();

    w.key("beats");
    w.beginArray();
    for (const analysis::Beat& b : r.beats) {
        w.beginObject();
        j.frame("A", b.a);
        j.frame("H", b.h);
        j.frame("V", b.v);
        j.frame("qrs_onset", b.qrsOnset);
        j.frame("earliest_v", b.earliestV);
        j.ms("AH_ms", b.ahMs);
        j.ms("HV_ms", b.hvMs);
        j.ms("AA_ms", b.aaMs);
        j.ms("VV_ms", b.vvMs);
        j.ms("SA_ms", b.saMs);
        j.ms("SV_ms", b.svMs);
        w.key("stimulus");
        // A negative index means the beat has no stimulus and is written as null.
        if (b.stimulus >= 0) w.value(int64_t{b.stimulus});
        else w.null();
        // The by_reader key appears only when at least one of A, H and V was set by the reader,
        // and the array lists only those.
        if (b.byReader.a || b.byReader.h || b.byReader.v) {
            w.key("by_reader");
            w.beginArray();
            for (const auto& [name, set] :
                 {std::pair{"A", b.byReader.a}, std::pair{"H", b.byReader.h}, std::pair{"V", b.byReader.v}})
                if (set) w.value(std::string(name));
            w.endArray();
        }
        w.endObject();
    }
    w.endArray();

    w.key("protocols");
    w.beginArray();
    for (const analysis::Protocol& p : r.protocols) {
        w.beginObject();
        w.field("kind", p.kind);
        j.lead("site", p.site);
        j.ms("drive_cl_ms", p.driveClMs);
        w.field("extrastimuli", p.extrastimuli);
        w.key("steps");
        w.beginArray();
        for (const analysis::ProtocolStep& s : p.steps) writeStep(j, s);
        w.endArray();
        j.ms("atrial_erp_ms", p.atrialErpMs);
        j.ms("av_nodal_erp_ms", p.avNodalErpMs);
        j.ms("av_nodal_frp_ms", p.avNodalFrpMs);
        j.ms("his_purkinje_erp_ms", p.hisPurkinjeErpMs);
        w.key("ventricular");
        w.boolean(p.ventricular);
        j.ms("ventricular_erp_ms", p.ventricularErpMs);
        j.ms("va_block_ms", p.vaBlockMs);
        w.key("jumps");
        w.beginArray();
        for (const analysis::Jump& jump : p.jumps) {
            w.beginObject();
            j.ms("s1s2_ms", jump.s1s2Ms);
            j.ms("a2h2_increase_ms", jump.a2h2IncreaseMs);
            w.endObject();
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
    // The object ends with a newline, so the output ends in a complete line.
    out << '\n';
}

void writeStudyCsv(std::ostream& out, const analysis::StudyResult& r, const StudyTableNames& names) {
    // When there is no His lead, the heading names no lead.
    out << "# beats (frames of the His lead " << (r.hisLead >= 0 ? fileTextUtf8(names.leads[static_cast<std::size_t>(r.hisLead)]) : std::string())
        << " from the file's first frame; times in ms; found by the program)\n";
    out << "beat,A,H,V,QRS onset,AH,HV,A-A,V-V,S-A,S-V,stimulus\n";
    // Beats are numbered from 1 in the first column, not from 0.
    for (std::size_t k = 0; k < r.beats.size(); ++k) {
        const analysis::Beat& b = r.beats[k];
        // The stimulus column holds the stimulus's label followed by " at " and its frame, looked
        // up by the beat's stimulus index; it is empty when there is no stimulus.
        out << k + 1 << ',' << csvFrame(b.a) << ',' << csvFrame(b.h) << ',' << csvFrame(b.v) << ','
            << csvFrame(b.qrsOnset) << ',' << csvMs(b.ahMs) << ',' << csvMs(b.hvMs) << ',' << csvMs(b.aaMs) << ','
            << csvMs(b.vvMs) << ',' << csvMs(b.saMs) << ',' << csvMs(b.svMs) << ','
            << (b.stimulus >= 0 ? r.stimuli[static_cast<std::size_t>(b.stimulus)].label + " at " +
                                      std::to_string(r.stimuli[static_cast<std::size_t>(b.stimulus)].frame)
                                : std::string())
            << '\n';
    }
    out << "\n# protocol steps\n";
    out << "protocol,kind,site,drive CL,step,CL,S1S2,A1A2,A2H2,H1H2,V1V2,H2V2,atrial capture,AV conduction,"
           "HP conduction,ventricular capture,VA,retrograde conduction\n";
    for (std::size_t p = 0; p < r.protocols.size(); ++p) {
        const analysis::Protocol& pr = r.protocols[p];
        for (std::size_t s = 0; s < pr.steps.size(); ++s) {
            const analysis::ProtocolStep& st = pr.steps[s];
            // Steps are numbered from 1 within each protocol. The ventricular capture and
            // retrograde columns are left empty for protocols that are not ventricular. The site
            // is used as a lead index directly, and the drive cycle length is formatted without an
            // absent case.
            out << p + 1 << ',' << pr.kind << ',' << csvName(names.leads[static_cast<std::size_t>(pr.site)]) << ','
                << msText(pr.driveClMs) << ',' << s + 1 << ',' << csvMs(st.clMs) << ',' << csvMs(st.s1s2Ms) << ','
                << csvMs(st.a1a2Ms) << ',' << csvMs(st.a2h2Ms) << ',' << csvMs(st.h1h2Ms) << ',' << csvMs(st.v1v2Ms)
                << ',' << csvMs(st.h2v2Ms) << ',' << (st.atrialCapture ? "yes" : "no") << ','
                << (st.avConduction ? "yes" : "no") << ',' << (st.hpConduction ? "yes" : "no") << ','
                << (pr.ventricular ? (st.ventricularCapture ? "yes" : "no") : "") << ',' << csvMs(st.vaMs) << ','
                << (pr.ventricular ? (st.retrogradeConduction ? "yes" : "no") : "") << '\n';
        }
    }
}

}  // namespace velundia::cli
