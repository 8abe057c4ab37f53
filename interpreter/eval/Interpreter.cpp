/*
 * Manages the interpreter's scope frames, its globals, its error reporting and the run of a parsed
 * program. Frames in use are the first depth_ entries of frames_, with top_ the innermost;
 * variables are found by name id, and a caller-held hint names the slot tried first. Globals are a
 * dictionary kept in the outermost frame under "__G__", and findGlobal caches each name's entry,
 * valid while the dictionary's serial and removal count are unchanged. runtimeError writes the
 * message and sets stopped_, which ends evaluation; evaluateMainDef sets up the frame, globals and
 * argv, runs global initialisations, then main's compiled statements.
 */
#include "eval/Interpreter.h"

#include "compile/CompiledBody.h"
#include "compile/Compiler.h"

#include "parser/ErrorLine.h"
#include "platform/Stack.h"
#include "values/Storage.h"

#include <atomic>

namespace vorn {
namespace {

// Only the first interpreter built registers here; the destructor clears the pointer only when it
// still names that interpreter.
std::atomic<Interpreter*> gFirstInterpreter{nullptr};

constexpr size_t kRuntimeErrorBuffer = 512;
constexpr size_t kEmitBuffer = 1024;

NameId globalsNameId() {
    static const NameId id = internName("__G__");
    return id;
}

} // namespace

// ---------------------------------------------------------------------------
// Frames

Value* ScopeFrame::findSlow(NameId id, uint32_t& hint) {
    size_t count = variables.size();
    // The scan is linear; on a hit, hint becomes the slot index, so the caller's next find tries
    // that slot first.
    for (size_t i = 0; i < count; ++i) {
        if (variables[i].name == id) {
            hint = static_cast<uint32_t>(i);
            return &variables[i].value;
        }
    }
    return nullptr;
}

Value& ScopeFrame::insertSlow(NameId id, uint32_t& hint) {
    // An existing variable is returned as it is, so a duplicate insert adds nothing; otherwise the
    // new slot's index goes into hint.
    if (Value* found = find(id, hint)) return *found;
    hint = static_cast<uint32_t>(variables.size());
    variables.push_back({id, Value()});
    return variables.back().value;
}

// ---------------------------------------------------------------------------
// Setup

// An interpreter runs on the thread that builds it.
Interpreter::Interpreter(Parser& parser) : parser_(parser), stackLimit_(nativeStackLimit()) {
    Interpreter* none = nullptr;
    gFirstInterpreter.compare_exchange_strong(none, this);
}

Interpreter::~Interpreter() {
    while (depth_ > 0) popFrame();
    // A native callback arriving later must not reach a destroyed interpreter.
    Interpreter* self = this;
    gFirstInterpreter.compare_exchange_strong(self, nullptr);
}

Interpreter* Interpreter::firstInterpreter() { return gFirstInterpreter.load(); }

// The frame that topFrame gives while no frame exists.
ScopeFrame& Interpreter::emptyFrame() {
    // There is one per thread, cleared on every call, so anything written to it while no frame
    // exists is dropped.
    static thread_local ScopeFrame empty;
    empty.variables.clear();
    return empty;
}


ScopeFrame& Interpreter::pushFrame() {
    ScopeFrame& frame = nextFrame();
    clearFrame(frame);
    return frame;
}

void Interpreter::clearFrame(ScopeFrame& frame) {
    frame.variables.clear();
    frame.layout = 0;
}

void Interpreter::layOutFrame(ScopeFrame& frame, const CompiledBody& body) {
    std::vector<Variable>& variables = frame.variables;
    // layout stays 0 while the slots are rebuilt, so the frame claims the body's layout only once
    // every slot exists.
    frame.layout = 0; // until the slots are all in place
    variables.clear();
    variables.reserve(body.slotNames.size());
    for (NameId slotName : body.slotNames) variables.push_back({slotName, Value()});
    frame.layout = body.serial;
    frame.layoutSize = variables.size();
}

std::vector<ScopeFrame> Interpreter::snapshotFrames() const {
    std::vector<ScopeFrame> copy;
    copy.reserve(depth_);
    // Only frames in use are copied, innermost last; frames beyond depth_ are not.
    for (size_t i = 0; i < depth_; ++i) copy.push_back(*frames_[i]);
    return copy;
}

void Interpreter::adoptFrames(std::vector<ScopeFrame> frames) {
    while (depth_ > 0) popFrame();
    frames_.clear();
    for (ScopeFrame& frame : frames) frames_.push_back(std::make_unique<ScopeFrame>(std::move(frame)));
    depth_ = frames_.size();
    top_ = depth_ == 0 ? nullptr : frames_.back().get();
}

DictStorage* Interpreter::globalsDict() {
    if (depth_ == 0) return nullptr;
    ScopeFrame& frame = *frames_[0];
    Value* globals = frame.find(globalsNameId());
    // Null when no frame exists or the slot does not hold a dictionary.
    return (globals && globals->is(ValueType::Dict)) ? globals->dict() : nullptr;
}

const Value* Interpreter::readGlobal(std::string_view name) {
    DictStorage* globals = globalsDict();
    if (!globals) return nullptr;
    auto found = globals->entries.find(name);
    return found == globals->entries.end() ? nullptr : &found->second;
}

Value* Interpreter::findGlobal(NameId id, std::string_view name) {
    DictStorage* globals = globalsDict();
    if (!globals) return nullptr;
    // A cached entry is reused only while serial and removals both match the values stored with
    // it; id 0 is never cached.
    if (id < globalSlots_.size()) {
        GlobalSlot& slot = globalSlots_[id];
        if (slot.serial == globals->serial && slot.removals == globals->removals) return &slot.entry->second;
    }
    auto found = globals->entries.find(name);
    if (found == globals->entries.end()) return nullptr;
    if (id != 0) {
        if (id >= globalSlots_.size()) globalSlots_.resize(id + 1);
        globalSlots_[id] = {globals->serial, globals->removals, found};
    }
    return &found->second;
}

void Interpreter::writeGlobal(std::string_view name, const Value& value) {
    DictStorage* globals = globalsDict();
    if (!globals) return;
    auto found = globals->entries.find(name);
    if (found != globals->entries.end()) {
        found->second = value;
        return;
    }
    globals->entries.emplace(Value(name), value);
}

// ---------------------------------------------------------------------------
// Errors and output

void Interpreter::runtimeError(std::string_view message, const Token& token) {
    // After a recursion overflow, later errors are dropped so that the overflow message stays as
    // errorText_.
    if (recursionTooDeep_) return;
    std::string line = formatErrorLine(message, token, kRuntimeErrorBuffer);
    output().writeErrorLine(line);
    errorText_ = std::move(line);
    stopped_ = true;
}

void Interpreter::recursionTooDeep(const Token& token) {
    runtimeError("call stack overflow: recursion too deep\r\n", token);
    // The flag is set after the call so that the overflow message itself still gets written.
    recursionTooDeep_ = true;
}

void Interpreter::emit(std::string_view text) {
    // Text longer than 1023 characters is cut to its first 1023.
    if (text.size() > kEmitBuffer - 1) text = text.substr(0, kEmitBuffer - 1);
    output().write(text);
}

// ---------------------------------------------------------------------------
// Program run

Value Interpreter::run() {
    MainDefNode* program = parser_.parseProgram();
    // A syntax error's text is returned as the run's value without evaluating anything.
    if (!parser_.lastSyntaxError().empty()) return Value(parser_.lastSyntaxError());
    return runParsed(program);
}

Value Interpreter::runParsed(const MainDefNode* program) {
    Value result;
    evaluate(program, result);
    // A stopped run returns the error text in place of the result.
    if (stopped_) return Value(errorText_);
    return result;
}

void Interpreter::evaluateMainDef(const MainDefNode* node, Value& result) {
    ScopeFrame& frame = pushFrame();
    uint32_t hint = 0;
    Value& globals = frame.findOrInsert(globalsNameId(), hint);
    // globals_ is reused when it holds a dictionary; otherwise a fresh one is made.
    globals = globals_.is(ValueType::Dict) ? globals_ : Value::makeDict();

    Value argv = Value::makeArray(0);
    for (const Value& arg : args_) argv.array()->items.push_back(arg);
    // The program arguments go into the global named by argsName_, or "__ARGV__" when that is
    // empty.
    writeGlobal(argsName_.empty() ? std::string_view("__ARGV__") : std::string_view(argsName_), argv);

    // main's locals have their slots after the globals dictionary, set up
    // before the top-level initialisations run.
    const CompiledBody& body = compiledMainOf(node, globalsNameId(), parser_.context().memberSites);
    // Slot 0 is the globals dictionary already inserted, so copying starts at 1 to avoid adding it
    // twice.
    for (size_t slot = 1; slot < body.slotNames.size(); ++slot)
        frame.variables.push_back({body.slotNames[slot], Value()});

    for (const SyntaxNode* init : node->globalInits) {
        if (init->kind == NodeKind::Assign) evaluate(init, result);
    }
    // Initialisation values are cleared so that only main's statements decide the program's value.
    result.reset();
    for (const Op* statement : body.statements) runStatement(*statement, result);
    popFrame();
}

} // namespace vorn
