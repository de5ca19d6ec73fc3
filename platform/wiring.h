// How a layer reaches what stands above it, and what is not built yet.
//
// Upward calls. The lower layer declares an interface: a class whose
// virtual functions do nothing by default (answering 0 or an empty value),
// named for what the lower layer says or asks ("the text of a paragraph
// changed", "the document wants a window"), and one Wire for it. The layer
// above implements the interface and installs its object into the wire
// once, at start-up. Callers go through the wire:
//
//     // model/layout_link.h, owned by the model
//     class ModelLayout {
//       public:
//         virtual ~ModelLayout() = default;
//         virtual void paragraphChanged(Paragraph*, std::int32_t line) {}
//     };
//     extern Wire<ModelLayout> g_modelLayout;
//
//     // layout/text/model_link.cpp, owned by layout
//     class LayoutForModel final : public ModelLayout { ... };
//     LayoutForModel impl;  g_modelLayout.install(&impl);
//
//     // model code
//     g_modelLayout->paragraphChanged(para, 0);
//
// Calls into parts not built yet. They are declared in the header of the
// folder that will own them, and defined in a stub file beside it whose
// every function is one JW_STUB line: the function raises the pending
// "not available yet" error with its name, traces the call and answers its
// default. The work that builds the part replaces the stub file; callers
// do not change.
//
// A step the program takes on its own into a part not built yet (starting
// or ending it, its share of the idle work, a state the menus or the loop
// ask of it) is a JW_STUB_QUIET line instead: nothing is there to start,
// end or ask, and nobody asked for it, so the user is told nothing; the
// call is traced and the stub listed all the same.
//
// The wiring check (a test that runs the program's start-up) lists the
// wires still at their default and the stubs still linked, and compares
// them with docs/WIRING.txt.
#pragma once

#include <string>
#include <vector>

namespace wiring {

// Registers a wire's name and its installed flag; wires are objects of
// static storage, so the flag outlives every reader.
void registerWire(const char* name, const bool* installed);

// Registers a stub's name, at static initialisation of its stub file.
struct StubName {
    explicit StubName(const char* name);
};

// What a stub does when called: the pending "not available yet" error
// with the name (kept behind an error already pending), and a trace line.
void notBuilt(const char* name);
// What a quiet stub does when called: the trace line alone.
void notBuiltQuietly(const char* name);

}  // namespace wiring

// The wires that no layer has installed an object into, by name.
std::vector<std::string> Wiring_DefaultWires();
// The stubs linked into this program, by name, sorted.
std::vector<std::string> Wiring_LinkedStubs();

template <class Interface>
class Wire {
  public:
    explicit Wire(const char* name) { wiring::registerWire(name, &installed_); }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

    // The installed object, or the default that does nothing.
    Interface* operator->() { return current_ ? current_ : &default_; }
    Interface& operator*() { return *operator->(); }

    // Installs an object that outlives its use; null puts the default back.
    void install(Interface* impl) {
        current_ = impl;
        installed_ = impl != nullptr;
    }
    bool installed() const { return installed_; }
    // The installed object, null at the default: what a test that installs
    // an object of its own for a while puts back afterwards.
    Interface* object() const { return current_; }

  private:
    Interface default_{};
    Interface* current_ = nullptr;
    bool installed_ = false;
};

// One stub: JW_STUB(int, Tbl_FitToWidth, (FloatObj*, std::int32_t), 0)
// defines `int Tbl_FitToWidth(FloatObj*, std::int32_t)` answering 0. A
// void function gives nothing as its answer: JW_STUB(void, X, (), ).
#define JW_STUB(type, name, params, answer)               \
    static const wiring::StubName name##_stubName{#name}; \
    type name params {                                    \
        wiring::notBuilt(#name);                          \
        return answer;                                    \
    }
// A quiet stub: JW_STUB_QUIET(int, Dde_StartMode, (), 0).
#define JW_STUB_QUIET(type, name, params, answer)         \
    static const wiring::StubName name##_stubName{#name}; \
    type name params {                                    \
        wiring::notBuiltQuietly(#name);                   \
        return answer;                                    \
    }
