// Action maps of any bytes: a load never crashes, and what it keeps is whole (every
// action has a button, every button an input of the name table). A map that loads can
// be evaluated, reloaded and unloaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/Input/CInputManager.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Varied readings, so that chords are sometimes pressed.
int Reading(const NOX::SInputDataFormat* input, int controller, NOX::InputParameters& parameters, void*) {
    Require(input != nullptr);
    return (input->iCode + controller + static_cast<int>(parameters.size())) % 3 - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestSupport::MemoryFileSystem fs;
    fs.Put("map.tml", data, size);
    NOX::CInputManager manager;
    if (!manager.LoadActionMap("map.tml", nullptr, 0, 0)) {
        Require(manager.GetNextMapId() == 0);
        Require(manager.GetActionMaps().GetMaps().empty());
        return 0;
    }
    const NOX::CInputManager::Map* map = manager.GetActionMaps().GetMaps()[0];
    Require(!map->m_aActions.empty());
    for (const NOX::CInputManager::Action& action : map->m_aActions) {
        Require(!action.m_aButtons.empty());
        for (const NOX::SInputButton& button : action.m_aButtons) {
            Require(!button.empty());
            for (const NOX::SInputValueData& input : button) Require(input.m_pInput != nullptr);
        }
        Require(manager.GetActionByHash(0, action.m_uiHash) != nullptr);
    }
    manager.GetActionMaps().UpdateActions(&Reading, nullptr);
    manager.Update();
    // A copy: the reload frees the map that holds the name.
    const std::string copy = map->m_sName.c_str();
    const char* name = copy.c_str();
    Require(manager.FindActionMap(name, 0) == 0);
    Require(manager.ReloadActionMap("map.tml", name, 0));
    Require(manager.UnloadActionMap(name, 0));
    Require(manager.GetPhysicalDevice(0) == -1);
    return 0;
}
