// A race car's models: the archive imported into the race world (or a loaded car of the
// same model cloned), every part found by its name "<part>@<car>", the left-hand wheels
// made as mirrored clones of the right-hand ones, the glow groups found by name.
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Core/TManager.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "Engine/World/CWorld.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/CarGraphics/NOX_ParticleWrapper.h"
#include "GameLib/CarGraphics/SubstituteTexture.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/World/CGameWorld.h"

using NOX::CModel3d;
using NOX::CObject3d;

namespace {

// The 32 characters beyond a car name's own buffer leave room for the longest part prefix, the "@"
// and a digit; FindPart still tests the length.
constexpr int kNameSize = CQW_GraphicsManager::kNameSize + 32;

// The node of the name and class under root: each node's children (depth first) before
// the node, root last.
CObject3d* FindUnder(CObject3d* node, u64 hash, u32 classId) {
    if (!node) return nullptr;
    // A child is tested before its parent, so where both carry the same name and class the deeper
    // node is returned.
    for (unsigned long i = 0; i < node->GetChildren().size(); ++i)
        if (CObject3d* found = FindUnder(node->GetChildren()[i], hash, classId)) return found;
    // The class id is compared for equality, so a node of a derived class does not match its
    // base's id; FindModel therefore asks for each model class in turn.
    return node->GetClassId() == classId && node->GetId().GetHash() == hash ? node : nullptr;
}

// The search without a root: a linear pass over a manager's own list in which the first match wins
// and empty entries are skipped. A null list gives null.
CObject3d* FindInList(const NOX::CObjects3dManager* list, u64 hash, u32 classId) {
    for (unsigned int i = 0; list && i < list->GetSize(); ++i) {
        CObject3d* node = list->GetAt(i);
        if (node && node->GetClassId() == classId && node->GetId().GetHash() == hash) return node;
    }
    return nullptr;
}

void Hide(CObject3d* node) {
    if (node) node->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
}

// The local matrix of a left-hand wheel made from a right-hand one: a half turn about
// the vertical axis and the translation's x negated, the scale kept.
NOX::GMatrix Mirrored(const NOX::GMatrix& local) {
    NOX::GVector3 scale, translation;
    NOX::GQuaternion rotation;
    // The matrix is split up so that the turn acts on the rotation alone. Negating the x scale
    // instead would also flip the handedness, and with it the winding of the triangles.
    local.GetSRT(&scale, &rotation, &translation);
    NOX::GMatrix halfTurn;
    halfTurn.BuildRotationDeg(0.0f, 180.0f, 0.0f);
    NOX::GMatrix turned(NOX::GMatrix::IdentityFlag);
    turned.BuildSRT(NOX::GVector3(1.0f, 1.0f, 1.0f), rotation, NOX::GVector3(0.0f, 0.0f, 0.0f));
    // Vectors are rows here, so the right-hand factor acts last: the wheel's own rotation comes
    // first, then the half turn about the parent's vertical axis. Swapping the factors would turn
    // the wheel about its own axis, which differs for a tilted wheel.
    turned = turned * halfTurn;
    NOX::GMatrix scaled(NOX::GMatrix::IdentityFlag);
    scaled(0, 0) = scale.x, scaled(1, 1) = scale.y, scaled(2, 2) = scale.z;
    NOX::GMatrix out = scaled * turned;
    // Set last, because the products above carry no translation. A right wheel at (0.8, 0.3, 1.2)
    // gives a left one at (-0.8, 0.3, 1.2).
    out.SetTranslation(NOX::GVector3(-translation.x, translation.y, translation.z));
    return out;
}

}  // namespace

// Hashes the full name once and searches either the tree under root or, with a null root, the
// dynamic world's whole object list. With several cars of one model loaded, only a search under a
// root is sure to stay within one car.
CModel3d* CQW_GraphicsComponent::FindModel(const char* name, CObject3d* root) const {
    if (!name) return nullptr;
    const u64 hash = NOX::Hash64(name);
    const NOX::CObjects3dManager* list =
        m_poWorld && m_poWorld->GetDynamicWorld() ? m_poWorld->GetDynamicWorld()->GetObjects3dManager() : nullptr;
    // The class decides before the position: a plain model anywhere in the searched range wins
    // over a level-of-detail or animated model of the same name that comes earlier.
    for (u32 classId : {CModel3d::kClassId, NOX::CLODModel3d::kClassId, NOX::CAnimatedModel3d::kClassId}) {
        CObject3d* found = root ? FindUnder(root, hash, classId) : FindInList(list, hash, classId);
        if (found) return static_cast<CModel3d*>(found);
    }
    return nullptr;
}

CModel3d* CQW_GraphicsComponent::FindPart(const char* part, const char* car, CObject3d* root) const {
    char name[kNameSize];
    const int n = std::snprintf(name, sizeof name, "%s@%s", part, car);
    // snprintf returns the length it needed without the terminator, so a result equal to the
    // buffer size already means a cut name. Such a name is not looked up, since its hash would
    // belong to another string.
    if (n < 0 || n >= static_cast<int>(sizeof name)) return nullptr;
    return FindModel(name, root);
}

// Sets up a race car in a fixed order: names, paintwork and number, then the model and its glows,
// then the parts, and last what is built from the parts. A false return can leave members already
// set. A clone source without a model leaves root null, which InitDamPartsArray turns into a
// failure.
bool CQW_GraphicsComponent::Load(void* vehicleCfg, void* particles, void* iniTable, bool ghost,
                                 CQW_GraphicsComponent* cloneSource, bool skipDamageAndEffects) {
    (void)iniTable;
    const CVehicleCfg* cfg = static_cast<const CVehicleCfg*>(vehicleCfg);
    if (!cfg || !m_poWorld) return false;
    m_iCarIndex = cfg->m_iGraphicsIndex;
    char archive[CQW_GraphicsManager::kNameSize];
    char car[CQW_GraphicsManager::kNameSize];
    if (!SetCarName(cfg->m_szCarName) || !SetDamageFiles(cfg->m_szCarFolder) ||
        !CQW_GraphicsManager::GetModelNames(cfg->m_szModelFile, archive, car)) {
        NOX::CLog::OnConsole("CQW_GraphicsComponent: the names of car \"%s\" (\"%s\") do not fit\n", cfg->m_szCarName,
                             cfg->m_szModelFile);
        return false;
    }
    if (!skipDamageAndEffects) LoadDamageParam();  // a car without a damage file takes no damage
    if (!skipDamageAndEffects) SetParticleEmitters(static_cast<NOX_ParticleWrapper*>(particles));
    // Must come before InitDamPartsArray, which builds the texture names of the chassis and the
    // number plate from these members.
    CopyPaintAndNumber(*cfg);

    CModel3d* root = nullptr;
    if (!cloneSource) {
        if (!ImportArchives(archive, car)) return false;
        root = FindPart("chassis", car, nullptr);
        ImportGlows(archive, root);
    } else if (cloneSource->m_poModel) {
        const CObject3d* clone = nullptr;
        // With meshes and materials of its own: the paintwork, the number plate, the lights'
        // textures and the ghost's fade are set on the car's materials, which a clone sharing
        // the first car's would change on every car of the model at once.
        if (m_poWorld->CloneHierarchy(cloneSource->m_poModel, &clone, true) == 1 && clone) {
            root = static_cast<CModel3d*>(const_cast<CObject3d*>(clone));
            // Tells InitDamPartsArray that the left wheels already exist: the source car made and
            // named them, and they came along with its hierarchy. SetupGlows also reads it to
            // choose the suffixed glow names.
            m_bClonedModel = true;
            ImportGlows(archive, root);
        }
    }
    // Set before InitDamPartsArray, which reads it to choose between the lit and the unlit texture
    // of the lights.
    m_bRaceCar = true;
    if (!InitDamPartsArray(car, root)) {
        NOX::CLog::OnConsole("CQW_GraphicsComponent: the car model \"%s\" lacks its chassis, a right wheel or its "
                             "collision shape\n",
                             archive);
        return false;
    }
    BuildShadowData(cfg->m_szCarFolder);
    if (!skipDamageAndEffects) InitSkidState();
    // Comes after InitDamPartsArray, which sets m_poModel and adds the left wheels to the tree; a
    // list built earlier would miss those wheels.
    if (ghost) BuildGhostList();
    return true;
}

void CQW_GraphicsComponent::CopyPaintAndNumber(const CVehicleCfg& cfg) {
    m_bCustomNumber = cfg.m_bCustomNumber;
    m_ucNumberAlt = cfg.m_ucNumberAlt;
    m_ucPaintwork = static_cast<uint8_t>(cfg.m_iPaintwork);
    // A custom number replaces the configured one here, so later code reads m_ucNumber without
    // asking which kind it is.
    m_ucNumber = m_bCustomNumber ? m_ucNumberAlt : cfg.m_ucNumber;
}

void CQW_GraphicsComponent::ImportGlows(const char* archive, CModel3d* root) {
    // Root is null when the chassis was not found after the import. The load goes on to
    // InitDamPartsArray, which reports the failure.
    if (!root) return;
    // The glow file lies beside the archive: "<folder><car>.glw".
    char glows[CQW_GraphicsManager::kNameSize];
    std::snprintf(glows, sizeof glows, "%.*s.glw", static_cast<int>(std::strlen(archive) - 4), archive);
    NOX::GString suffix;
    m_poWorld->ImportGlows(glows, root, suffix);
    // Kept for SetupGlows, which needs it to find a cloned car's glow groups; ImportGlows must
    // therefore run before InitDamPartsArray.
    std::snprintf(m_szGlowSuffix, sizeof m_szGlowSuffix, "%s", suffix.c_str());
}

bool CQW_GraphicsComponent::ImportArchives(const char* archive, const char* car) {
    // The shadow's archive lies beside the car's: "<folder>Shadow.bin".
    char shadow[CQW_GraphicsManager::kNameSize + 16];
    // The archive's name must end in the car's name and a four-character extension, or this
    // unsigned subtraction gives a wrong length. "Cars/Abc/Abc.bin" with "Abc" gives 16 - 3 - 4 =
    // 9, the length of "Cars/Abc/".
    const std::size_t folder = std::strlen(archive) - std::strlen(car) - 4;
    std::snprintf(shadow, sizeof shadow, "%.*sShadow.bin", static_cast<int>(folder), archive);
    NOX::CObjects3dManager objects;
    if (m_poWorld->ImportCar(archive, &objects, true) != 1) {
        NOX::CLog::OnConsole("CQW_GraphicsComponent: the car model \"%s\" cannot be loaded\n", archive);
        return false;
    }
    // The result is not tested: a car whose shadow archive fails to import still loads.
    m_poWorld->ImportCar(shadow, &objects, true);
    objects.RemoveAll();
    return true;
}

// The menu variant imports the archive every time, never clones, and looks all parts and textures
// up under "<car>Menu". It loads no damage file and takes no emitters; the second parameter is
// unused.
bool CQW_GraphicsComponent::LoadMenu(void* vehicleCfg, int&) {
    const CVehicleCfg* cfg = static_cast<const CVehicleCfg*>(vehicleCfg);
    if (!cfg || !m_poWorld) return false;
    m_bMenuCar = true;
    char archive[CQW_GraphicsManager::kNameSize];
    char car[CQW_GraphicsManager::kNameSize];
    char menu[CQW_GraphicsManager::kNameSize + 8];
    if (!CQW_GraphicsManager::GetModelNames(cfg->m_szModelFile, archive, car) ||
        std::snprintf(menu, sizeof menu, "%sMenu", car) >= static_cast<int>(sizeof menu) || !SetCarName(menu)) {
        NOX::CLog::OnConsole("CQW_GraphicsComponent: the menu car's name (\"%s\") does not fit\n", cfg->m_szModelFile);
        return false;
    }
    CopyPaintAndNumber(*cfg);
    // Takes the plain car name, not the menu one, because the shadow's folder is worked out from
    // the car name at the end of the archive's name.
    if (!ImportArchives(archive, car)) return false;
    // With this false, InitDamPartsArray gives the lights their unlit texture.
    m_bRaceCar = false;
    if (!InitDamPartsArray(menu, FindPart("chassis", menu, nullptr))) {
        NOX::CLog::OnConsole("CQW_GraphicsComponent: the car model \"%s\" lacks its chassis, a right wheel or its "
                             "collision shape\n",
                             archive);
        return false;
    }
    // InitDamPartsArray shows the pilot at its end, so hiding it has to follow that call.
    if (m_poPilot) m_poPilot->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    // The store gathers the models of the parts, wheels and number plate, so it can only be filled
    // once InitDamPartsArray has found them.
    InitMatStore();
    ResetDamage();
    m_iAlpha = 0;
    BuildShadowData(cfg->m_szCarFolder);
    BuildGhostList();
    SetCarLOD(0);
    return true;
}

CModel3d* CQW_GraphicsComponent::SetPartModel(const char* car, int part, const char* partName, CModel3d* root) {
    CModel3d* model = FindPart(partName, car, root);
    // A part that is not found keeps the model it had; the null result lets the caller try another
    // name.
    if (model) m_aoParts[part].Set3dModel(model);
    return model;
}

// Binds the car's named models to their slots under root and derives their start state. Optional
// parts may be missing; only the four models tested at the end decide the result.
bool CQW_GraphicsComponent::InitDamPartsArray(const char* car, CModel3d* root) {
    char name[kNameSize];
    std::snprintf(name, sizeof name, "ALPHA_ON@%s", m_szCarName);
    m_poAlphaOnTex = m_poWorld->FindTextureByName(NOX::GString(name));
    std::snprintf(name, sizeof name, "ALPHA_OFF@%s", m_szCarName);
    m_poAlphaOffTex = m_poWorld->FindTextureByName(NOX::GString(name));
    // A null m_poModel marks the first set-up, when the part slots are cleared. The test must
    // precede the assignment below, or it would look at the new root.
    if (!m_poModel)
        for (CQW_DamageableObj& part : m_aoParts) part.Set3dModel(nullptr);
    m_poModel = root;

    SetPartModel(car, eQW_Chassis, g_aszDamageablePartNames[eQW_Chassis], root);
    m_poPilot = FindPart("pilot", car, root);
    m_poNumber = FindPart("Number", car, root);
    if (m_poNumber) {
        // Paintwork 2 and number 7 give "numberC_07". The zero is literal, not padding, so number
        // 12 would give "numberC_012".
        std::snprintf(name, sizeof name, "number%c_0%d", 'A' + m_ucPaintwork, m_ucNumber);
        SubstituteTexture(m_poNumber, name, nullptr, m_poWorld, m_szCarName);
    }
    // Needs m_poModel, set above, and returns at once without it. The -1 leaves the number plate
    // alone, as it has just been textured.
    SetChassisTextures(m_ucPaintwork, -1);
    for (int i = eQW_FrontBumper; i <= eQW_CentralStop; ++i) {
        CModel3d* model = SetPartModel(car, i, g_aszDamageablePartNames[i], root);
        // A tail light of one model serves as its own second model.
        if (!model && (i == eQW_RearRightLight2 || i == eQW_RearLeftLight2))
            model = SetPartModel(car, i, g_aszDamageablePartNames[i - 1], root);
        const bool light = i == eQW_FrontRightLight || i == eQW_FrontLeftLight || i == eQW_RearRightLightLit ||
                           i == eQW_RearRightStop || i == eQW_RearRightReverse || i == eQW_RearLeftLightLit ||
                           i == eQW_RearLeftStop || i == eQW_RearLeftReverse;
        // The central stop light starts unlit on every car. The other light models start unlit on
        // a menu car and lit on a race car.
        if (i == eQW_CentralStop || (light && !m_bRaceCar))
            SubstituteTexture(model, "LIGHT_OFF", nullptr, m_poWorld, m_szCarName);
        else if (light)
            SubstituteTexture(model, "LIGHT_ON", nullptr, m_poWorld, m_szCarName);
    }
    m_poWindowTop = FindPart("Windowtop", car, root);
    for (int i = eQW_Windscreen; i <= eQW_LeftWindow; ++i) SetPartModel(car, i, g_aszDamageablePartNames[i], root);
    for (CQW_DamageableObj& part : m_aoParts) {
        CModel3d* model = part.Get3dModel();
        part.SetBBox(1.0f);
        // Only a parent with a mesh array is taken as a model; a grouping node or no parent at all
        // gives null.
        part.SetParentModel(model && model->GetParent() && model->GetParent()->GetMeshArray()
                                ? static_cast<CModel3d*>(model->GetParent())
                                : nullptr);
        part.SetPartState(eQW_PartIntact);
        part.SaveInitPosition();
    }
    LoadExhausts(car, root);
    m_poEngineSmoke = FindPart("engineSmoke", car, root);
    m_poCollisionShape = FindPart("collisionshape", car, root);
    Hide(m_poCollisionShape);

    CheckLightPosition();
    if (m_poPilot) m_poPilot->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
    SetupGlows(car);
    SetupWheels(car, m_bClonedModel, root);
    // The wheel set-up, the level of detail and the car's box use these without a test.
    return m_poModel && m_poCollisionShape && m_apWheel[1] && m_apWheel[3];
}

// Packs the dummies found into the front of the arrays: if only numbers 0 and 2 exist, they take
// slots 0 and 1 and the count is 2. The slot can never pass the loop index, so it stays in range,
// and a miss leaves null in the next free slot.
void CQW_GraphicsComponent::LoadExhausts(const char* car, CModel3d* root) {
    m_ucNumExhausts = 0;
    for (int i = 0; i < kMaxExhausts; ++i) {
        char name[kNameSize];
        std::snprintf(name, sizeof name, "DUMMY_EXHAUST%i@%s", i, car);
        CObject3d* dummy = FindUnder(root, NOX::Hash64(name), NOX::CNullObject::kClassId);
        m_apExhaustDummy[m_ucNumExhausts] = dummy;
        if (!dummy) continue;
        // The particle update multiplies this matrix by the car's world matrix, so it is used as a
        // placement relative to the car.
        m_amExhaust[m_ucNumExhausts] = dummy->GetWorldMatrix();
        ++m_ucNumExhausts;
    }
}

void CQW_GraphicsComponent::CheckLightPosition() {
    m_bSharedRearLights = false;
    const CQW_DamageableObj& lit = m_aoParts[eQW_RearLeftLightLit];
    const CQW_DamageableObj& stop = m_aoParts[eQW_RearLeftStop];
    if (!lit.Get3dModel() || !stop.Get3dModel()) return;
    // Two models of the car line have the lights apart whatever their boxes say.
    if (std::strcmp(m_szCarName, "Car05_C1") == 0 || std::strcmp(m_szCarName, "Car05_C3") == 0) return;
    const NOX::GVector3 d = lit.GetCentre() - stop.GetCentre();
    // The squared distance is compared, so the limit is 0.01 units: centres 0.005 apart give
    // 0.000025 and count as shared, centres 0.02 apart give 0.0004 and do not.
    m_bSharedRearLights = d.x * d.x + d.y * d.y + d.z * d.z < 0.0001f;
}

void CQW_GraphicsComponent::SetupGlows(const char* car) {
    m_poFrontGlows = nullptr;
    m_poRearGlows = nullptr;
    char name[kNameSize];
    std::snprintf(name, sizeof name, "CHASSIS@%s", car);
    const u64 gate = NOX::Hash64(name);
    const NOX::CObjects3dManager* list =
        m_poWorld->GetDynamicWorld() ? m_poWorld->GetDynamicWorld()->GetObjects3dManager() : nullptr;
    bool found = false;
    for (unsigned int i = 0; list && i < list->GetSize() && !found; ++i)
        found = list->GetAt(i) && list->GetAt(i)->GetId().GetHash() == gate;
    // Without an object of the chassis name in the dynamic world, both glow groups stay null.
    if (!found) return;
    // A clone's glow groups carry the suffix stored by ImportGlows, which tells them from those of
    // the car it was cloned from.
    const char* suffix = m_bClonedModel ? m_szGlowSuffix : "";
    std::snprintf(name, sizeof name, "Front_Lights@%s%s", car, suffix);
    m_poFrontGlows = m_poWorld->FindGlowObject(nullptr, NOX::HasName(NOX::Hash64(name)));
    std::snprintf(name, sizeof name, "Back_Lights@%s%s", car, suffix);
    m_poRearGlows = m_poWorld->FindGlowObject(nullptr, NOX::HasName(NOX::Hash64(name)));
}

void CQW_GraphicsComponent::SetupWheels(const char* car, bool cloned, CModel3d* root) {
    struct SWheel {
        int index;
        const char* kinds[3];
    };
    // Indices 1 and 3 are the right wheels, 0 and 2 the left ones. Each right wheel stands before
    // its left one, which is made from it; reversing a pair would leave the left wheel without a
    // source.
    static const SWheel kWheelsInOrder[kWheels] = {
        {1, {"FWheel", "FWheelBlur", "FRimBlur"}},
        {0, {"FLWheel", "FLWheelBlur", "FLRimBlur"}},
        {3, {"RWheel", "RWheelBlur", "RRimBlur"}},
        {2, {"RLWheel", "RLWheelBlur", "RLRimBlur"}},
    };
    for (const SWheel& w : kWheelsInOrder) {
        // The order of the three calls matters: a left blur hangs under the left wheel and a left
        // rim is sought under the left blur, so each call reads the slots the one before it
        // filled.
        SetupWheel(car, w.kinds[0], m_apWheel, nullptr, w.index, cloned, root);
        SetupWheel(car, w.kinds[1], m_apWheelBlur, m_apWheel, w.index, cloned, root);
        SetupWheel(car, w.kinds[2], m_apRimBlur, m_apWheelBlur, w.index, cloned, root);
    }
    for (int i = kWheels - 1; i >= 0; --i) {
        m_aiWheelIndex[i] = i;
        if (m_apWheel[i]) {
            const NOX::CAABoundingBox* box = m_apWheel[i]->GetLocalBoundingBox();
            // Half the box's height is the radius and half its width the half width: a box 0.7
            // high and 0.2 wide gives 0.35 and 0.1.
            m_afWheelRadius[i] = 0.5f * box->GetYDimension();
            m_afWheelHalfWidth[i] = 0.5f * box->GetXDimension();
        }
        Hide(m_apWheelBlur[i]);
        Hide(m_apRimBlur[i]);
    }
}

void CQW_GraphicsComponent::SetupWheel(const char* car, const char* kind, CModel3d** slots, CModel3d* const* parents,
                                       int wheel, bool cloned, CModel3d* root) {
    char name[kNameSize];
    std::snprintf(name, sizeof name, "%s@%s", kind, car);
    // Right-hand models come with the archive, and on a cloned car the left-hand ones do too, so
    // both are simply found by name.
    if (cloned || wheel == 1 || wheel == 3) {
        slots[wheel] = FindModel(name, root);
        return;
    }
    CModel3d* source = slots[wheel == 0 ? 1 : 3];
    if (!source || !root) return;
    CModel3d* parent = parents ? parents[wheel] : root;
    if (source->GetParent() == root) {
        // A model hanging on the chassis: cloned with its sub-tree and mirrored (a wheel),
        // or hung under the mirrored wheel of its side (a blur or rim).
        const CObject3d* clone = nullptr;
        if (!parent || m_poWorld->CloneHierarchy(source, &clone, false) != 1 || !clone) return;
        CModel3d* model = static_cast<CModel3d*>(const_cast<CObject3d*>(clone));
        // The clone takes the left-hand name so that a car later cloned from this one finds it by
        // that name.
        model->SetName(NOX::GString(name));
        // Only the wheel is mirrored. A blur or rim inherits the turn from the mirrored wheel
        // above it, and a second one would cancel it.
        if (!parents) model->SetLocalMatrix(Mirrored(model->GetLocalMatrix()));
        parent->AddChild(model);
        slots[wheel] = model;
    } else if (parent && !parent->GetChildren().empty()) {
        // The model hangs under the right wheel: the mirrored wheel's clone holds its copy.
        CModel3d* model = static_cast<CModel3d*>(parent->GetChildren()[0]);
        model->SetName(NOX::GString(name));
        slots[wheel] = model;
    }
}

// Lists every node of the car's tree, root included, for the ghost's fade. One walk counts and a
// second fills, so the tree must not change between them; the list must be rebuilt after nodes are
// added or removed. It holds pointers only, and a call without a model leaves it empty.
void CQW_GraphicsComponent::BuildGhostList() {
    NOX::NOX_SAFE_DELETE_A(m_apGhostModels);
    m_iNumGhostModels = 0;
    if (!m_poModel) return;
    int count = 0;
    NOX::ForEachInHierDepthFirst(static_cast<CObject3d*>(m_poModel), [&count](CObject3d*) { return ++count > 0; });
    m_apGhostModels = NOX::NoxNewA<CObject3d*>(count, __FILE__, __LINE__, __func__, 32);
    NOX::ForEachInHierDepthFirst(static_cast<CObject3d*>(m_poModel), [this](CObject3d* node) {
        m_apGhostModels[m_iNumGhostModels++] = node;
        return true;
    });
}

// Gives the collision shape's box in that model's local space. Either pointer may be null, and on
// false neither target is written.
bool CQW_GraphicsComponent::GetCarBoundingBox(NOX::GVector3* min, NOX::GVector3* max) const {
    if (!m_poCollisionShape) return false;
    const NOX::CAABoundingBox* box = m_poCollisionShape->GetLocalBoundingBox();
    if (min) *min = box->GetInfVertex();
    if (max) *max = box->GetSupVertex();
    return true;
}
