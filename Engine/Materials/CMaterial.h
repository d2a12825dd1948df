// The base of every material: how a mesh's triangles are coloured (texture, colours,
// blending with the frame, culling) and the graphics-processor set-up that realises it.
//
// Meshes draw with the protocol
//     n = material->BeginMaterial(context);
//     for (p = 0; p < n; ++p) { material->BeginPass(p, context); draw; material->EndPass(); }
//     material->EndMaterial(context);
// Each material carries a configuration id, handed out by one class-wide counter; the
// render device remembers the id of the material whose set-up the graphics processor
// holds, and BeginMaterial does nothing when the ids are equal. Whatever changes what a
// set-up programs takes a fresh id (SetTexture, techniques, the colours of the materials
// that keep them); loading from an archive takes one too.
//
// A material found in a world archive is used where it lies: its fields are its record.
#pragma once
#include <cstring>
#include <initializer_list>

#include "Core/CGrowableArray.h"
#include "Core/CObjectId.h"
#include "Core/GColor.h"
#include "Core/GString.h"
#include "Core/CSerializationRegistry.h"
#include "Core/Object.h"
#include "Engine/Render/RenderStates.h"

namespace NOX {

class CRenderDevice;
class CRenderDeviceStateContext;
class GArchive;
class ITexture;
class IVertexBuffer;

// No operation selects behaviour by it; a mesh copy hands it back to the manager.
enum eMaterialPipeline {
    eMATERIALPIPELINE_0 = 0,
    eMATERIALPIPELINE_1 = 1,
    eMATERIALPIPELINE_4 = 4,  // what particle systems ask for
};

class CMaterial : public Object {
public:
    static constexpr u32 kClassId = 0x9481346Du;
    typedef CGrowableArray<IVertexBuffer*> VertexBufferArray;

    // Whether the draws now being made are recorded into a display list instead of run.
    // The mesh drawing's display-list pool installs the answer; without it nothing
    // records.
    typedef bool (*RecordingQuery)();
    static void SetRecordingQuery(RecordingQuery query) { s_pfnRecordingQuery = query; }
    static bool IsRecording() { return s_pfnRecordingQuery && s_pfnRecordingQuery(); }

    // Reference count 1, pipeline 0, the identity of name, a fresh configuration id.
    explicit CMaterial(const char* name);
    // The prototype the serialization registry builds: no id is drawn.
    explicit CMaterial(SSerializationPrototype);
    ~CMaterial() override;

    void Dump() const override {}
    // The base record: pipeline, identity (its name becomes the shared serialization
    // name, only the hash stays), and a fresh configuration id when loading.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    virtual bool HasAnyRequiredVElem(const IVertexBuffer* vertices, unsigned int a, unsigned int b) const;
    virtual bool HasAllRequiredVElem(const VertexBufferArray& vertices, unsigned int a, unsigned int b) const;
    // Pipeline, identity and configuration id. The result is a flag no caller reads.
    virtual int Copy(CMaterial& destination) const;
    // Materials are not made from files: -1.
    virtual int CreateFromFile(const GString& fileName, const GString& name);
    // Sets the graphics processor up; returns the number of passes.
    virtual int BeginMaterial(const CRenderDeviceStateContext& context) = 0;
    virtual int EndMaterial(const CRenderDeviceStateContext& context) = 0;
    virtual int BeginPass(const unsigned int& pass, const CRenderDeviceStateContext& context) = 0;
    virtual int EndPass() = 0;
    virtual void SetTexture(const ITexture* texture, unsigned int slot) = 0;
    virtual void SetAmbient(const GColor& color, unsigned int pass) = 0;
    virtual void SetDiffuse(const GColor& color, unsigned int pass) = 0;
    virtual void SetSpecular(const GColor& color, unsigned int pass) = 0;
    virtual void SetSpecularPower(const float& power, unsigned int pass) = 0;
    virtual void SetSrcBlend(const eBlendFactor& factor, unsigned int constant, unsigned int pass) = 0;
    virtual void SetDstBlend(const eBlendFactor& factor, unsigned int constant, unsigned int pass) = 0;
    virtual void SetCullMode(eCullMode mode, unsigned int pass) = 0;
    virtual eBlendFactor GetSrcBlend(unsigned int pass) const = 0;
    virtual eBlendFactor GetDstBlend(unsigned int pass) const = 0;
    virtual u32 GetSrcBlendFactor(unsigned int pass) const = 0;
    virtual u32 GetDstBlendFactor(unsigned int pass) const = 0;
    virtual GColor GetAmbient(unsigned int pass) const = 0;
    virtual GColor GetDiffuse(unsigned int pass) const = 0;
    virtual GColor GetSpecular(unsigned int pass) const = 0;
    virtual float GetSpecularPower(unsigned int pass) const = 0;
    virtual eCullMode GetCullMode(unsigned int pass) const = 0;
    virtual const ITexture* GetTexture(unsigned int slot) const = 0;
    // No effect objects on this console: null.
    virtual const void* GetEffect() const;
    virtual void* GetEffect();

    static u32 GetUnusedCfgID();
    // The counter as it stands (the last id handed out).
    static u32 GetLastCfgID() { return s_uiCfgID; }

    eMaterialPipeline GetPipelineType() const { return m_ePipeline; }
    const CObjectId& GetId() const { return m_Id; }
    void SetName(const GString& name) { m_Id.SetName(name); }
    u32 GetCfgID() const { return m_uiCfgID; }

    // A flag byte of a loaded image, settled to the bool it stands for (any byte but 0
    // is true): the byte is not read as a bool before.
    static void SettleLoadedFlag(bool& flag) {
        unsigned char byte;
        std::memcpy(&byte, &flag, 1);
        flag = byte != 0;
    }
    // An enumeration of a loaded image outside 0 to count - 1 becomes fallback; the word
    // is not read as the enumeration before.
    template <class E>
    static void SettleLoadedEnum(E& value, u32 count, E fallback) {
        static_assert(sizeof(E) == 4, "a 32-bit enumeration");
        u32 word;
        std::memcpy(&word, &value, 4);
        if (word >= count) value = fallback;
    }

protected:
    // Whether the vertices (if any) hold an element of one of the usages at usage index
    // 0: the question HasAnyRequiredVElem asks of a mesh for each material.
    static bool HasAnyUsage(const IVertexBuffer* vertices, std::initializer_list<unsigned int> usages);
    // The start of every graphics-processor set-up: the device to program, or null when
    // it already holds this material's set-up (or there is none). Outside display-list
    // recording the device then counts this set-up as the one it holds.
    CRenderDevice* StartSetUp() const;
    // A fresh id: the next BeginMaterial programs again.
    void TakeFreshCfgID() { m_uiCfgID = GetUnusedCfgID(); }
    void SetPipelineType(eMaterialPipeline pipeline) { m_ePipeline = pipeline; }

private:
    static u32 s_uiCfgID;
    static RecordingQuery s_pfnRecordingQuery;

    eMaterialPipeline m_ePipeline;
    u32 m_uiReserved;
    CObjectId m_Id;
    u32 m_uiCfgID;
    u32 m_uiReserved2;
};

// The entry of a material's technique table whose name is exactly name, or null.
template <class Technique, size_t N>
const Technique* FindTechnique(const Technique (&table)[N], const GString& name) {
    for (const Technique& t : table) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

// Writes a render-state value into the device's current level and marks it changed,
// as materials do before they flush.
void WriteMaterialState(CRenderDevice& device, u32 key, uintptr_t value);

}  // namespace NOX
