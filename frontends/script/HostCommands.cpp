// The host's side of a session: the application object opening the dialog,
// the host's calls of the exported functions, and what the host receives.
#include "app/HostState.h"
#include "app/LogicDbLink.h"
#include "components/db/ZuzOroriDB.h"
#include "frontends/script/ScriptLexer.h"
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/SessionContext.h"
#include "interchange/DesignDatabases.h"
#include "interchange/DesignFiles.h"
#include "interchange/DesignJson.h"
#include "platform/Files.h"
#include "zuzorori/FormulaDB.h"
#include "zuzorori/Zuzorori.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace script {
namespace {

using Session = std::shared_ptr<CSessionContext>;

// Records a callback by name in the session and prints it to the transcript. The exported
// callbacks are plain functions that carry no session, so it is looked up through Current(); when
// there is none the call is dropped. Names pile up in m_callbacks in call order until "expect
// callbacks" clears them.
void Called(const char* name) {
    if (CSessionContext* s = CSessionContext::Current()) {
        s->m_callbacks.push_back(name);
        s->Runner().Say("callback " + std::string(name));
    }
}

void OnOK() {
    if (CSessionContext* s = CSessionContext::Current()) {
        // OK is counted apart from the list of names, so this count is not lost when "expect
        // callbacks" empties the list.
        ++s->m_okCalls;
    }
    Called("OK");
}
void OnApply() {
    Called("Apply");
}
void OnClose() {
    Called("Close");
}
void OnNetClassChanged() {
    Called("NetClassChanged");
}
// Lets the save go on unless the script asked for a veto.
int OnSaveDesignData(std::string& reason) {
    // Recorded before the veto is looked at, so a vetoed save still shows up as a SaveDesignData
    // callback.
    Called("SaveDesignData");
    CSessionContext* s = CSessionContext::Current();
    if (s && s->m_veto) {
        reason = *s->m_veto;
        // A veto works once: the reason is copied out first, then the veto is cleared, and the
        // next save goes through unless the script sets another.
        s->m_veto.reset();
        return 0;
    }
    return 1;
}

// The defaults are what a bare "open DBFILE" means: no switches, no project, writable, modal and
// with a formula engine.
struct OpenRequest {
    std::string file;
    std::string switches;
    std::string project;
    bool readOnly = false;
    bool modeless = false;
    bool formulas = true;
};

// Turns the words after "open" into a request. It touches no session state, because the command's
// argument check runs it as well as RunOpen. DBFILE must be present; the registered minimum of one
// argument sees to that.
OpenRequest ParseOpen(const std::vector<std::string>& args) {
    OpenRequest request;
    request.file = args.at(0);
    bool switchesSeen = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        // rfind with position 0 tests for a prefix only, and 8 is the length of "project=". With
        // nothing after the equals sign the path stays empty, which RunOpen treats as no project.
        if (word.rfind("project=", 0) == 0) {
            request.project = word.substr(8);
        } else if (word == "readonly") {
            request.readOnly = true;
        } else if (word == "modeless") {
            request.modeless = true;
        } else if (word == "noformulas") {
            request.formulas = false;
        } else if (i == 1 && !switchesSeen) {
            // Free text counts as switches only directly after DBFILE, and only when it is none of
            // the keywords above. So "open a.db -x readonly" is accepted, while "open a.db
            // readonly -x" reaches the error below.
            request.switches = word;
            switchesSeen = true;
        } else {
            throw ScriptError("open takes DBFILE [SWITCHES] [project=PATH] [readonly] [modeless] "
                              "[noformulas], not \"" +
                              word + "\"");
        }
    }
    return request;
}

// These words are what a script compares against in "expect result", so they must stay in step
// with that command's usage text.
std::string ResultOfCreate(const CKTDialog* dlg) {
    return dlg ? "dialog" : "null";
}

// Opens a dialog the way a host would. The refusals come first, before any session state changes;
// then the application object, its callbacks and the formula engine are made ready, and last the
// dialog runs, modeless or modal. Either way the outcome is left in m_lastResult for "expect
// result".
void RunOpen(CSessionContext& s, CScriptRunner& r, const ScriptCommand& c) {
    const OpenRequest request = ParseOpen(c.args);
    // The library serves one dialog at a time.
    if (CZuzororiApp::m_pMainDlg) {
        throw ScriptError("a modeless dialog is open already (host destroy closes it)");
    }
    // Script commands can arrive while DoModal is still running further up the stack, so a nested
    // open has to be refused here.
    if (s.FrontEnd().Loop().ModalDepth() > 0) {
        throw ScriptError("a modal dialog is open: its lines are the person's until it ends");
    }
    // The hook is optional. It runs before the old engine is released and before the new dialog
    // can add messages of its own.
    if (s.m_requireMessagesExpected) {
        s.m_requireMessagesExpected("a new dialog opens");
    }
    // One application object per session, as a host keeps one: what the
    // library keeps per process carries over from one dialog to the next.
    if (!s.m_app) {
        s.m_app = std::make_unique<CZuzororiApp>(nullptr);
    }
    CZuzororiApp& app = *s.m_app;
    // Set on each open rather than when the object is made, because RequireApp may have created it
    // earlier without any callbacks.
    app.SetOKFunc(&OnOK);
    app.SetApplyFunc(&OnApply);
    app.SetCloseFunc(&OnClose);
    app.SetNetClassDbChangedFunc(&OnNetClassChanged);
    app.SetSaveDesignDataFunc(&OnSaveDesignData);
    // Points into request, which lives until this function returns. An empty project is handed
    // over as null, not as an empty string.
    const char* project = request.project.empty() ? nullptr : request.project.c_str();
    // The host's formula engine, loaded from the design's database; it lives
    // until the next open or the end of the session.
    s.m_formulaEngine.reset();
    // A failed engine does not stop the open: the reason is printed and the dialog gets a null
    // engine, the same as with "noformulas".
    if (request.formulas) {
        std::string why;
        s.m_formulaEngine = OpenFormulaEngine(request.file, why);
        if (!s.m_formulaEngine) {
            r.Say("no formula engine: " + why);
        }
    }
    // A borrowed handle; the session keeps ownership. A modeless dialog outlives this function, so
    // the engine must not be a local object here.
    FormulaDB engine = s.m_formulaEngine.get();
    // The dialog's message says that a database failed to load; the
    // transcript says why.
    auto sayWhyNotLoaded = [&] {
        // Prints nothing when no load failure is found, so it can be called after any doubtful
        // result.
        if (std::string why = DatabaseLoadFailure(request.file); !why.empty()) {
            r.Say("database: " + why);
        }
    };
    if (request.modeless) {
        CKTDialog* dlg = app.Create(request.file.c_str(), request.switches.c_str(), engine, project,
                                    request.readOnly ? 1 : 0);
        s.m_lastResult = ResultOfCreate(dlg);
        if (!dlg) {
            sayWhyNotLoaded();
        }
        r.Say("Create returned " + s.m_lastResult);
        return;
    }
    // Blocks until the dialog ends. Callbacks and nested script commands may run during this call,
    // so session state can differ afterwards from what it was before.
    const int result = app.DoModal(request.file.c_str(), request.switches.c_str(), engine, project,
                                   request.readOnly ? 1 : 0);
    s.m_lastResult = std::to_string(result);
    s.m_lastOpenFailed = app::HostState().StartFailed;
    // Zero alone does not prove a failed load, and a failed start need not give zero, so either
    // one triggers the lookup.
    if (result == 0 || s.m_lastOpenFailed) {
        sayWhyNotLoaded();
    }
    r.Say("DoModal returned " + s.m_lastResult);
    // Kept last, so that the result is already stored and printed if this throws a failure held
    // back from the modal run.
    s.RethrowModalFailure();
}

// Reads a whole decimal int or throws. "-3" gives -3; "12x" fails because parsing stops before the
// x, "+5" and " 5" fail because from_chars takes neither a plus sign nor leading blanks, and a
// value too large for int fails through ec.
int ParseNumber(const std::string& text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        throw ScriptError("N must be a number, not \"" + text + "\"");
    }
    return value;
}

// Lets the host calls below work before any "open". The object made here is the one a later
// RunOpen reuses, so there is still one per session.
void RequireApp(CSessionContext& s) {
    if (!s.m_app) {
        s.m_app = std::make_unique<CZuzororiApp>(nullptr);
    }
}

// Registers commands that pass straight through to the library. Handlers run long after this
// function has returned, so they capture the session pointer and the say helper by value;
// capturing by reference would leave them dangling.
void RegisterHostCalls(CScriptRunner& runner, const Session& s) {
    auto say = [](CScriptRunner& r, const char* what, int result) {
        r.Say(std::string(what) + " returned " + std::to_string(result));
    };
    runner.Register(
        {"host select", 1, 1, "host select NAME", [say](CScriptRunner& r, const ScriptCommand& c) {
             say(r, "ZuzororiSelectNet", ZuzororiSelectNet(c.args[0].c_str()));
         }});
    runner.Register({"host select-cdb", 1, 1, "host select-cdb NAME",
                     [say](CScriptRunner& r, const ScriptCommand& c) {
                         say(r, "ZuzororiSelectCDBNet", ZuzororiSelectCDBNet(c.args[0].c_str()));
                     }});
    runner.Register({"host select-cdb-number", 1, 1, "host select-cdb-number N",
                     [say](CScriptRunner& r, const ScriptCommand& c) {
                         // The int argument picks the overload that takes a number; "host
                         // select-cdb" passes text to the other one. The separate argument check
                         // runs the same parser, so a bad N is rejected there too.
                         say(r, "ZuzororiSelectCDBNet",
                             ZuzororiSelectCDBNet(ParseNumber(c.args[0])));
                     },
                     [](const ScriptCommand& c) { ParseNumber(c.args[0]); }});
    runner.Register(
        {"host ktsw", 1, 1, "host ktsw TEXT", [](CScriptRunner&, const ScriptCommand& c) {
             ZuzororiSelectFromKTSW(c.args[0].c_str());
         }});
    runner.Register({"host pop", 0, 0, "host pop", [s](CScriptRunner&, const ScriptCommand&) {
                         RequireApp(*s);
                         s->m_app->PopToFront();
                     }});
    runner.Register(
        {"host destroy", 0, 0, "host destroy", [s](CScriptRunner&, const ScriptCommand&) {
             RequireApp(*s);
             s->m_app->DestroyWindow();
         }});
    runner.Register({"host check-args", 1, 2, "host check-args DBFILE [SWITCHES]",
                     [s, say](CScriptRunner& r, const ScriptCommand& c) {
                         RequireApp(*s);
                         // Switches left out are passed as an empty string, not as null.
                         say(r, "CheckArgs",
                             s->m_app->CheckArgs(c.args[0].c_str(),
                                                 c.args.size() > 1 ? c.args[1].c_str() : ""));
                         // Read after CheckArgs has returned, so it shows the mode as that call
                         // left it.
                         r.Say("host mode " + app::HostState().HostMode);
                     }});
}

// The spellings must equal the strings given to Called, or an expectation could never match what
// was recorded.
const char* const kCallbackNames[] = {"OK", "Apply", "Close", "NetClassChanged", "SaveDesignData"};

// Splits a comma-separated list and checks each name. Order and repeats are kept, so "OK,OK" means
// two calls; "none" gives an empty list.
std::vector<std::string> ParseCallbackNames(const std::string& text) {
    std::vector<std::string> names;
    if (text == "none") {
        return names;
    }
    size_t start = 0;
    // The test is <= so that an empty last name is still examined: for "OK," start becomes 3, the
    // text's length, and the empty name is rejected instead of being ignored.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        std::string name =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const char* candidate : kCallbackNames) {
            known = known || name == candidate;
        }
        if (!known) {
            throw ScriptError("callbacks are OK, Apply, Close, NetClassChanged, SaveDesignData "
                              "or none, not \"" +
                              name + "\"");
        }
        names.push_back(name);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return names;
}

// Gives both sides of "expect callbacks" one form, with an empty list written as "none", so they
// can be compared as plain text.
std::string JoinNames(const std::vector<std::string>& names) {
    if (names.empty()) {
        return "none";
    }
    std::string out;
    for (const auto& name : names) {
        out += (out.empty() ? "" : ",") + name;
    }
    return out;
}

// The design as the open databases hold it now, or as the file holds it.
bool DesignJsonNow(const std::string& path, std::string& json, std::string& error) {
    app::CHostState& state = app::HostState();
    // A given path means the file on disk, even while a database is open; only an empty path reads
    // the live state, which may hold changes not yet saved.
    if (path.empty() && state.ZuzOroriDb && state.ZuzOroriDb->IsOpen()) {
        // Stand in for databases that are not open, since ReadDatabases takes references and needs
        // an object for each.
        CNetClassDB emptyClasses;
        CJobPrefsDB emptyPrefs;
        // The reference designators come from the shared logic database when
        // the dialog opened it, else from the file beside the database.
        CLogicDB besideLogic;
        const CLogicDB* logic = app::CLogicDbLink::Shared();
        if (!logic) {
            const std::string file =
                platform::DirName(state.ZuzOroriDbPath) + interchange::kLogicDbFile;
            if (platform::FileExists(file)) {
                besideLogic.Open(file.c_str());
            }
            logic = &besideLogic;
        }
        interchange::CDesign design;
        if (!interchange::ReadDatabases(
                *state.ZuzOroriDb, state.NetClassDb ? *state.NetClassDb : emptyClasses,
                state.JobPrefsDb ? *state.JobPrefsDb : emptyPrefs, *logic, design, error)) {
            return false;
        }
        return interchange::WriteDesignJson(design, json, error);
    }
    // With no path and nothing open, falls back to the file of the last known database path.
    const std::string file = path.empty() ? state.ZuzOroriDbPath : path;
    if (file.empty()) {
        error = "no database has been opened";
        return false;
    }
    return interchange::ExportDesignJson(file, json, error) == interchange::DesignResult::Ok;
}

// One member of the design JSON as compact JSON: of the net named `net`, or
// of the design itself for "-"; "none" when it is not there.
std::string DesignMember(const std::string& json, const std::string& net,
                         const std::string& member) {
    // Parsing with exceptions off turns bad text into a discarded value, which has no members, so
    // the lookups below end in "none" or "no net". The ordered type keeps members in written
    // order, which matters because callers compare the dumped text.
    const nlohmann::ordered_json design = nlohmann::ordered_json::parse(json, nullptr, false);
    const nlohmann::ordered_json* owner = &design;
    if (net != "-") {
        owner = nullptr;
        if (design.contains("nets")) {
            for (const auto& n : design["nets"]) {
                // The first net with the name wins.
                if (n.value("name", "") == net) {
                    owner = &n;
                    break;
                }
            }
        }
        if (!owner) {
            // Deliberately different from "none": expecting a member to be absent from a net that
            // does not exist fails rather than passes.
            return "no net " + QuoteScriptArgument(net);
        }
    }
    if (!owner->is_object() || !owner->contains(member)) {
        return "none";
    }
    // Strings keep their JSON quotes, so a member holding the text none dumps as "none" in quotes
    // and is not mistaken for a missing one.
    return (*owner)[member].dump();
}

void RegisterHostExpectations(CScriptRunner& runner, const Session& s) {
    // Holds one veto at a time: a second one before the next save replaces the first.
    runner.Register({"veto", 1, 1, "veto TEXT",
                     [s](CScriptRunner&, const ScriptCommand& c) { s->m_veto = c.args[0]; }});
    runner.Register({"expect callbacks", 1, 1, "expect callbacks NAMES",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         // Parsing and joining again brings the wanted list to the same form as
                         // the recorded one. The comparison is exact in order and number:
                         // "OK,Close" does not match a Close followed by an OK.
                         const std::string want = JoinNames(ParseCallbackNames(c.args[0]));
                         const std::string seen = JoinNames(s->m_callbacks);
                         // Cleared before the comparison, so a failed expectation uses up the
                         // callbacks too and the next one starts afresh.
                         s->m_callbacks.clear();
                         if (want != seen) {
                             throw ExpectationFailed("callbacks " + want, seen);
                         }
                     },
                     [](const ScriptCommand& c) { ParseCallbackNames(c.args[0]); }});
    runner.Register({"expect result", 1, 1, "expect result N|null|dialog",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         // Compared as text, so "01" does not match a result of 1.
                         if (c.args[0] != s->m_lastResult) {
                             throw ExpectationFailed("result " + c.args[0], s->m_lastResult);
                         }
                     }});
    // What the host's formula engine holds for a net: its number in the last
    // net order and its pin entries ("3: S:\U1\-\1\, ..."), "none" for a
    // net the engine does not number.
    runner.Register(
        {"expect engine", 2, 2, "expect engine NET TEXT|none",
         [s](CScriptRunner&, const ScriptCommand& c) {
             FormulaDB engine = s->m_formulaEngine.get();
             // Having no engine is a failure even when the script expects "none", which means only
             // that an engine is there but does not number the net.
             if (!engine) {
                 throw ExpectationFailed("a formula engine", "none");
             }
             const std::string& name = c.args[0];
             std::string seen = "none";
             // Builds the text to compare: net number 3 with entries a and b gives "3: a, b", and
             // with no entries just "3:". Numbers of zero or below count as not numbered.
             if (const long number = fdbGetNetNumber(engine, name.c_str()); number > 0) {
                 seen = std::to_string(number) + ":";
                 char entry[FDB_TEXT_SIZE];
                 const long count = fdbGetPinEntryCount(engine, name.c_str());
                 for (long i = 0; i < count; ++i) {
                     // An entry that cannot be read shows as "?", keeping its place so the others
                     // do not shift.
                     seen += std::string(i ? ", " : " ") +
                             (fdbGetPinEntry(engine, name.c_str(), i, entry) ? entry : "?");
                 }
             }
             if (seen != c.args[1]) {
                 throw ExpectationFailed("engine net " + QuoteScriptArgument(name) + " " +
                                             QuoteScriptArgument(c.args[1]),
                                         QuoteScriptArgument(seen));
             }
         }});
    // A net's pins in the open database, in database order: "U1-1 1 0|...",
    // each pin's name, order and from-order.
    runner.Register(
        {"expect pins", 2, 2, "expect pins NET TEXT", [](CScriptRunner&, const ScriptCommand& c) {
             CZuzOroriDB* db = app::HostState().ZuzOroriDb.get();
             CZuzOroriDBNet net;
             // The null test must come first, as the lookup goes through db. A missing database
             // and an unknown net are reported alike.
             if (!db || db->GetNetByPCBNetName(c.args[0], net) != zdb::kOk) {
                 throw ExpectationFailed("a net " + QuoteScriptArgument(c.args[0]),
                                         "none in the open database");
             }
             std::string seen;
             CZuzOroriDBPin pin;
             std::string ref, number, type;
             long order = 0, fromOrder = 0;
             // The flag is 1 on the first call, to start at the first pin, and 0 afterwards, to
             // move on from there. The loop ends at the first result other than kOk.
             for (int first = 1;
                  net.GetNextPin(pin, ref, number, type, order, fromOrder, first) == zdb::kOk;
                  first = 0) {
                 seen += (seen.empty() ? "" : "|") + ref + "-" + number + " " +
                         std::to_string(order) + " " + std::to_string(fromOrder);
             }
             if (seen != c.args[1]) {
                 throw ExpectationFailed("pins " + QuoteScriptArgument(c.args[1]),
                                         QuoteScriptArgument(seen));
             }
         }});
    runner.Register(
        {"dump db", 0, 1, "dump db [DBFILE]", [](CScriptRunner& r, const ScriptCommand& c) {
             std::string json, error;
             if (!DesignJsonNow(c.args.empty() ? "" : c.args[0], json, error)) {
                 throw ExpectationFailed("a database to dump", error);
             }
             r.Say(json);
         }});
    runner.Register(
        {"expect db", 3, 3, "expect db NET|- MEMBER JSON|none",
         [](CScriptRunner&, const ScriptCommand& c) {
             std::string json, error;
             // The empty path asks for the live databases first, so this checks what the dialog
             // has done before it is saved.
             if (!DesignJsonNow("", json, error)) {
                 throw ExpectationFailed("a database to read", error);
             }
             const std::string seen = DesignMember(json, c.args[0], c.args[1]);
             // The expected JSON is parsed and dumped so that spacing in the script does not
             // matter: { "a": 1 } becomes {"a":1}. Member order still counts. The bare word none
             // is not valid JSON and is passed through untouched.
             const std::string want =
                 c.args[2] == "none"
                     ? c.args[2]
                     : nlohmann::ordered_json::parse(c.args[2], nullptr, false).dump();
             if (seen != want) {
                 throw ExpectationFailed(c.args[0] + " " + c.args[1] + " " + c.args[2], seen);
             }
         },
         [](const ScriptCommand& c) {
             // Rejects malformed JSON before the handler depends on it; there the parse result is
             // dumped without a further test.
             if (c.args[2] != "none" &&
                 nlohmann::ordered_json::parse(c.args[2], nullptr, false).is_discarded()) {
                 throw ScriptError("JSON must be a JSON value or none, not \"" + c.args[2] + "\"");
             }
         }});
}

} // namespace

// Entry point that adds the host commands to the runner. The handlers that need the session hold a
// share of it, so it lives as long as they do. The limit of 6 for "open" is DBFILE, SWITCHES, the
// project and the three flags.
void RegisterHostCommands(CScriptRunner& runner, const Session& session) {
    runner.Register(
        {"open", 1, 6, "open DBFILE [SWITCHES] [project=PATH] [readonly] [modeless] [noformulas]",
         [session](CScriptRunner& r, const ScriptCommand& c) { RunOpen(*session, r, c); },
         [](const ScriptCommand& c) { ParseOpen(c.args); }});
    RegisterHostCalls(runner, session);
    RegisterHostExpectations(runner, session);
}

} // namespace script
