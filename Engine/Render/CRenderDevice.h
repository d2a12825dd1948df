// The engine's one graphics device on the console's graphics processor and video
// interface. It chooses the video mode, owns the two display frame buffers and the
// command FIFO, keeps the world, view, projection and camera transforms and loads them
// into the graphics processor, keeps the render states on a small stack and sends only
// the changed ones, copies each finished frame to the display and paces the frame rate
// on vertical retraces.
//
// The engine creates one device, calls Initialize, and from then on resets the render
// states before each frame's drawing and calls Present after it. Everything reaches the
// device through g_pFirstHardwareRenderDevice. Threads that draw (the main thread, the
// loading screen, the disc-error message) take turns through the device lock and the
// busy flag: a scene sets the busy flag under the lock, Present clears it.
#pragma once
#include <atomic>
#include <cstdint>

#include "Core/CGrowableArray.h"
#include "Core/GColor.h"
#include "Core/GMatrix.h"
#include "Core/GString.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Render/DrawTypes.h"
#include "Engine/Render/ITexture.h"
#include "Engine/Render/RenderStates.h"
#include "Engine/Base/SEngineParams.h"
#include "Engine/Render/SViewport.h"
#include "Platform/GX/GXStruct.h"
#include "Platform/OS/OS.h"

namespace NOX {

class CCamera;
class CEngine;
class CMaterial;
class CObject3d;
class CRenderDeviceStateContext;
class CRenderDeviceTargetContext;
class CWIIDepthStencil;
class CWIIDisplayBuffer;
class IDepthStencil;
class IIndexBuffer;
class ITexture2d;
class IVertexBuffer;
struct GVector2;

enum eTransformType {
    eTRANSFORM_WORLD = 0,
    eTRANSFORM_VIEW = 1,
    eTRANSFORM_PROJECTION = 2,
    eTRANSFORM_CAMERA = 3,  // the current camera's world matrix, orthonormalised on its Z axis
};

enum ePresentParam {
    ePRESENT_WAIT = 1,     // wait until the swap interval has passed since the last wait
    ePRESENT_NOWAIT = 2,   // any value but 1 returns at once
};

class CRenderDevice {
public:
    // The matrix slot holding world x view with half the normal matrix: the indexed draw
    // selects it for streams whose normals the processor reads at twice their length
    // (CWIIVertexBuffer::HasHalfScaleNormal). Slot 0 holds the plain pair.
    static constexpr u32 kHalfScaleNormalMatrix = GX_PNMTX2;

    // Bytes of the graphics command FIFO.
    static constexpr u32 kFifoSize = 1024 * 1024;

    CRenderDevice();
    // Gives back what Initialize took: display buffers, depth stencil, frame buffers
    // (after the video interface has stopped showing them), FIFO; removes the retrace
    // callback.
    ~CRenderDevice();

    // Sets up video and graphics from the start parameters and writes the chosen frame
    // width and height back into *params. 1 on success; 0 when the memory the display
    // needs cannot be had (nothing is shown then). An invalid TV format stops the
    // console. The engine argument is not used.
    int Initialize(SEngineParams* params, CEngine* engine);

    // The platform's mode record for a TV format, scan mode and anti-aliasing request.
    // A TV format the device does not know stops the console.
    static const GXRenderModeObj* ChooseRenderMode(u32 tvFormat, u32 scanMode, bool antiAlias);

    // ---- transforms
    // Stores the matrix; world loads world x view (and its inverse transpose for normals),
    // projection is sent as it is. A type outside 0 to 3 does nothing. Returns 1.
    int SetTransform(eTransformType type, const GMatrix& matrix);
    // The stored matrix; the identity for a type outside 0 to 3.
    const GMatrix& GetTransform(eTransformType type) const;

    // ---- scenes and presentation
    // Claims the device (waiting for another thread's presentation), copies the frame to
    // the back display buffer (clearing it when the clear flags are not 0), shows that
    // buffer from the next retrace, clears the busy flag, swaps the buffers and, with
    // ePRESENT_WAIT, waits until the swap interval has passed. Returns 1.
    int Present(const ePresentParam& param);
    bool IsBusy() const { return m_ucBusy.load(std::memory_order_acquire) != 0; }
    // The device for the calling thread alone: under the device lock, the busy flag is
    // tested and set in one step. True when it was clear (the caller holds it now) or
    // the caller holds it already; the caller then becomes the graphics thread. False,
    // with nothing changed, while another thread holds it.
    bool TryClaim();
    // TryClaim until it succeeds, sleeping 1 ms between tries: every drawing thread (the
    // main thread too) waits for the one that holds the device to present.
    void Claim();
    // Whether the calling thread holds the busy flag.
    bool IsClaimedByCaller() const;
    // Claim, then the in-scene flag set. The name is not used.
    void BeginScene(const char* name);
    // Clears the in-scene flag.
    void EndScene();
    bool IsInScene() const { return m_uiInScene.load(std::memory_order_acquire) != 0; }
    // The lock under which the busy flag changes hands.
    OSMutex* GetDeviceLock() { return &m_oDeviceLock; }
    // Sets the busy flag for the calling thread, or clears it (callers that hold the
    // device lock and have tested the flag themselves).
    void SetBusy(bool busy);
    void SetInScene(bool inScene) { m_uiInScene.store(inScene ? 1 : 0, std::memory_order_release); }

    void SetClearColor(const GColor& color) { m_ClearColor = color; }
    const GColor& GetClearColor() const { return m_ClearColor; }
    // The loading screen's thread and the main thread both set the clear flags while
    // the other may present: the word is atomic.
    u32 GetClearFlags() const { return m_uiClearFlags.load(std::memory_order_acquire); }
    void SetClearFlags(u32 flags) { m_uiClearFlags.store(flags, std::memory_order_release); }

    // The display buffer standing for the frame buffer on the screen (front) or the one
    // the next Present fills (back), re-pointed at it first. Null before Initialize.
    CWIIDisplayBuffer* GetFrontDisplayBuffer() const;
    CWIIDisplayBuffer* GetBackDisplayBuffer() const;
    // The frame buffer that entry index of the draw table (what Present fills) or of
    // the show table names; null before Initialize.
    void* GetDrawFrameBuffer(u32 index) const { return m_apDrawTable[index & 1]; }
    void* GetShowFrameBuffer(u32 index) const { return m_apShowTable[index & 1]; }
    u32 GetFrameBufferIndex() const { return m_uiFrameBufferIndex; }
    // The retrace counter as the last Present saw it.
    u32 GetRetraceCount() const { return m_uiRetraceCount; }

    // ---- render targets: drawing always goes to the frame, so targets change nothing
    // Saves the current targets when the one-level stack is empty (1), else -1.
    int PushRenderTargets(CRenderDeviceTargetContext& context);
    // Lowers the stack (1), or -1 when it is empty; the saved targets are not restored.
    int PopRenderTargets(CRenderDeviceTargetContext& context);
    int SetRenderTarget(ITexture* const* targets, u32 count, IDepthStencil* depth, u32 flags);
    int ResetRenderTargets(u32 flags);
    ITexture* GetRenderTarget(u32 index) const;
    IDepthStencil* GetDepthRenderTarget() const;
    u32 GetRenderTargetDepth() const { return m_uiTargetDepth; }
    // The destructor of a target context lowers the stack through this.
    void DropRenderTargetLevel() {
        if (m_uiTargetDepth) --m_uiTargetDepth;
    }

    // ---- cameras and viewport
    // The camera whose near and far distances the fog uses. A camera that goes away
    // while current clears itself here (OnCameraDestroyed).
    void SetCurrentCamera(const CCamera* camera) { m_pCurrentCamera = camera; }
    const CCamera* GetCurrentCamera() const { return m_pCurrentCamera; }
    void OnCameraDestroyed(const CCamera* camera) {
        if (m_pCurrentCamera == camera) m_pCurrentCamera = nullptr;
    }
    // Stores the viewport and sends it with its scissor rectangle. Returns 1.
    int SetViewport(const SViewport& viewport);
    const SViewport& GetViewport() const { return m_Viewport; }
    // Stores the scissor rectangle and sends it. Returns 1.
    int SetScissorRect(u32 x, u32 y, u32 width, u32 height);
    void GetScissorRect(u32& x, u32& y, u32& width, u32& height) const;
    // The world-space frustum of the camera last made current.
    void SetFrustumWorld(const CFrustum& frustum) { m_FrustumWorld = frustum; }
    const CFrustum& GetFrustumWorld() const { return m_FrustumWorld; }

    // ---- render states (the current level of the stack)
    // Writes the value at the key and marks it dirty; nothing is sent before the next
    // FlushRenderStates. The flags are not used. Returns 1.
    int SetRenderState(eRenderStatePixelTest key, void* value, u32 flags = 0);
    int SetRenderState(eRenderStateFog key, void* value, u32 flags = 0);
    int SetRenderState(eRenderStateBlend key, void* value, u32 flags = 0);
    int SetRenderState(eRenderStateMisc key, void* value, u32 flags = 0);
    // A new level, a copy of the current one (values and dirty marks). 1, or -1 with
    // nothing changed when all the levels are in use.
    int PushRenderStates(CRenderDeviceStateContext& context);
    // Back to the level below; the keys whose values differ between the two levels are
    // marked dirty, the others clean. At the base level it changes nothing. Returns 1.
    int PopRenderStates(CRenderDeviceStateContext& context);
    // The frame's start: back to the base level, every value its default, every key
    // dirty, no immediate-draw texture.
    void ResetRenderStates();
    // Every key of the current level dirty (after the graphics processor was programmed
    // directly).
    void InvalidateRenderStates();
    // Sends the dirty keys of the current level, a group of keys that one graphics call
    // takes as that one call.
    void FlushRenderStates();
    // The current level, for materials that write their keys in place.
    SRenderStateLevel& GetCurrentRenderStates() { return m_aRenderStates[m_uiRenderStateIndex]; }
    const SRenderStateLevel& GetCurrentRenderStates() const { return m_aRenderStates[m_uiRenderStateIndex]; }
    u32 GetRenderStateStackIndex() const { return m_uiRenderStateIndex; }
    // Counts the resets that emptied the stack: a scope pushed before one has no level
    // left to pop.
    u32 GetRenderStateEpoch() const { return m_uiRenderStateEpoch; }
    uintptr_t GetRenderState(u32 key) const {
        return key < kRenderStateCount ? GetCurrentRenderStates().auiValues[key] : 0;
    }
    ITexture2d* GetImmediateTexture() const { return m_pImmediateTexture; }

    // ---- draw calls (CRenderDeviceDraw.cpp)
    // Vertices written straight into the command stream, in the order given, with the
    // immediate-draw texture (render state 62) when one is set and coordinates are given,
    // modulated by modulate (see the layouts in the source). texCoords and colors may be
    // null; positions may not. The primitive count is not used: the vertex count is.
    // Nothing is drawn for no vertices or a type outside 1 to 7. Returns 1.
    int DrawIndexedPrimitiveUP(eMeshPrimitiveType type, const GVector2* positions, const GVector2* texCoords,
                               const GColor* colors, u32 vertexCount, u32 primitiveCount, const GColor& modulate,
                               eTEXTUREFILTER magFilter, eTEXTUREFILTER minFilter, eTEXTUREFILTER mipFilter,
                               eTEXTUREADDRESS wrapS, eTEXTUREADDRESS wrapT);
    // The same from one vertex buffer and an index buffer (may be null), through
    // DrawIndexedPrimitive; the device keeps neither buffer afterwards. Returns its result.
    int DrawIndexedPrimitiveUP(eMeshPrimitiveType type, u32 minIndex, u32 vertexCount, u32 primitiveCount,
                               const IVertexBuffer* vertices, const IIndexBuffer* indices, const GColor& modulate,
                               eTEXTUREFILTER magFilter, eTEXTUREFILTER minFilter, eTEXTUREFILTER mipFilter,
                               eTEXTUREADDRESS wrapS, eTEXTUREADDRESS wrapT);
    // Draws from the current vertex streams, as 16-bit indices into their attribute
    // arrays: with an index buffer, the indices of primitiveCount primitives from
    // startIndex on (never past the buffer's end; nothing for a count of 0); without one,
    // vertexCount indices from minIndex on. A draw that would name a vertex the streams
    // do not hold, or whose streams carry a combination of attributes the draw cannot
    // lay out, draws nothing. The base vertex is not used. Returns 1.
    int DrawIndexedPrimitive(eMeshPrimitiveType type, int baseVertex, u32 minIndex, u32 vertexCount, u32 startIndex,
                             u32 primitiveCount);
    // The frame is cleared by Present: nothing, -1.
    int ClearRenderTarget(u32 flags, const GColor& color, float depth, u32 stencil);
    // Nothing, 1.
    int SetInstanceBuffer(IVertexBuffer* buffer, u32 a, u32 b, u32 c);

    // The vertex sources and the index source of DrawIndexedPrimitive. Whoever draws
    // places them; the device holds no reference on them.
    typedef CGrowableArray<const IVertexBuffer*> VertexStreams;
    VertexStreams& GetVertexStreams() { return m_aVertexStreams; }
    const VertexStreams& GetVertexStreams() const { return m_aVertexStreams; }
    void SetIndexBuffer(const IIndexBuffer* indices) { m_pIndexBuffer = indices; }
    const IIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    // The material that model nodes hand to every mesh in place of its own (null: each
    // mesh's own), and the skin palette of the skinned model being drawn. Not owned.
    void SetOverrideMaterial(CMaterial* material) { m_pOverrideMaterial = material; }
    CMaterial* GetOverrideMaterial() const { return m_pOverrideMaterial; }
    void SetSkinPalette(const CGrowableArray<GMatrix>* palette) { m_pSkinPalette = palette; }
    const CGrowableArray<GMatrix>* GetSkinPalette() const { return m_pSkinPalette; }

    // Code that programs the graphics processor itself (blits, immediate draws, debug
    // text, the HOME menu) leaves neither the last material's set-up nor the immediate
    // draw's texture in place: it calls this afterwards.
    void ResetDrawCaches();
    // The immediate draw's texture cache alone (what loads texture map 0 calls it).
    static void ResetImmediateTextureCache();

    // ---- lights (CRenderDeviceLights.cpp); slot i is hardware light i, for i below 8.
    // A change of the light mask or a light loaded leaves no material's set-up current
    // (it lit its channel with the mask and colours of before).
    // Slots from count on are released and emptied; the slot array becomes count long.
    // The light-mask bits of released slots are cleared. Returns 1.
    int SetLightsNum(u32 count);
    // Holds the light in slot i (a reference) and, for a directional, point or spot light
    // in a slot below 8, loads it into hardware light i and sets its mask bit; any other
    // node is only held, and its slot's bit cleared. 0, with nothing changed, for a null
    // light or a slot SetLightsNum has not made. Returns 1 otherwise.
    int SetLight(u32 slot, CObject3d* light);
    // Releases every light, empties the slots and clears the mask. No graphics call. 1.
    int ClearLights();
    u32 GetLightsNum() const { return static_cast<u32>(m_aLights.size()); }
    CObject3d* GetLight(u32 slot) const { return slot < m_aLights.size() ? m_aLights[slot] : nullptr; }
    // The hardware light object of slot i (below 8) as last loaded.
    const GXLightObj& GetLightObject(u32 slot) const { return m_aGXLights[slot & 7]; }

    // ---- blits and grabs (CRenderDeviceBlit.cpp)
    // Draws the source rectangle (top, left, width, height in texels) of source over the
    // destination rectangle of the frame (pixels of the viewport), modulated by the
    // colour and blended with the two factors. The destination texture is not used. The
    // device's transforms are loaded again afterwards and every render state is left to
    // be sent by the next flush. Nothing for a source without size.
    void BlitBuffer(ITexture2d* destination, ITexture2d* source, u32 dstTop, u32 dstLeft, u32 dstRight,
                    u32 dstBottom, u32 srcTop, u32 srcLeft, u32 srcWidth, u32 srcHeight, u8 red, u8 green, u8 blue,
                    u8 alpha, eBlendFactor srcBlend, eBlendFactor dstBlend);
    // Copies the frame rectangle into the texture as 32-bit colour, sampled nearest and
    // clamped. Refused (false, nothing copied) for a texture whose memory cannot hold
    // width x height such texels, and for an empty rectangle.
    bool GrabScreen(ITexture2d* texture, u32 x, u32 y, u32 width, u32 height);

    // ---- the rest of the device's state read by other parts of the engine
    const SEngineParams& GetEngineParams() const { return m_Params; }
    u32 GetSwapInterval() const { return m_Params.uiSwapInterval; }
    void SetSwapInterval(u32 interval) { m_Params.uiSwapInterval = interval; }
    const GXRenderModeObj& GetRenderMode() const { return m_RenderMode; }
    u32 GetLastMaterial() const { return m_uiLastMaterial; }
    void SetLastMaterial(u32 id) { m_uiLastMaterial = id; }
    u32 GetLightMask() const { return m_uiLightMask; }
    void SetLightMask(u32 mask) { m_uiLightMask = mask; }
    void SetGlobalAmbient(const GColor& color) { m_GlobalAmbient = color; }
    const GColor& GetGlobalAmbient() const { return m_GlobalAmbient; }
    void SetCoordSystemType(u32 type) { m_uiCoordSystemType = type; }
    u32 GetCoordSystemType() const { return m_uiCoordSystemType; }
    // The engine hands over the frame number and times before each frame's drawing.
    void SetFrameTime(u32 frame, float t, float dt) {
        m_uiFrameNumber = frame;
        m_fTime = t;
        m_fTimeStep = dt;
    }
    u32 GetFrameNumber() const { return m_uiFrameNumber; }
    float GetTime() const { return m_fTime; }
    float GetTimeStep() const { return m_fTimeStep; }

    // ---- the engine logo (CRenderDeviceLogo.cpp)
    // The hook at the end of every frame's rendering: nothing while the logo is off,
    // which it is from construction on; nothing in the program switches it on.
    void RenderLogo(const float& time, const float& step);
    bool IsLogoEnabled() const { return m_bLogoEnabled; }
    ITexture2d* GetLogoTexture() const { return m_pLogoTexture; }
    const char* GetLogoFileName() const { return m_sLogoFileName.c_str(); }
    CCamera* GetLogoCamera() const { return m_pLogoCamera; }

    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

private:
    int SetRenderStateKey(u32 key, void* value);
    // The graphics calls of each group of keys.
    void SendColorMask(const SRenderStateLevel& level) const;
    void SendDepthMode(const SRenderStateLevel& level) const;
    void SendAlphaTest(const SRenderStateLevel& level) const;
    void SendFog(const SRenderStateLevel& level) const;
    void SendBlend(const SRenderStateLevel& level) const;
    void SendDepthScale(const SRenderStateLevel& level) const;
    // Loads world x view with its inverse transpose into matrix slot 0, and the same with
    // half the normal matrix into the half-scale slot, through which the indexed draw
    // lights the normals the processor reads at twice their length.
    void LoadWorldView();
    void LoadProjection();
    void ReleaseDisplay();
    // The immediate draw's texture binding: whether the texture is a two-palette one.
    bool BindImmediateTexture(ITexture2d* texture, bool useCache, eTEXTUREFILTER magFilter, eTEXTUREFILTER minFilter,
                              eTEXTUREFILTER mipFilter, eTEXTUREADDRESS wrapS, eTEXTUREADDRESS wrapT);
    void LoadHardwareLight(u32 slot, const CObject3d& light);

    u32 m_uiFrameNumber;
    float m_fTime;
    float m_fTimeStep;
    CFrustum m_FrustumWorld;
    GColor m_GlobalAmbient;
    SViewport m_Viewport;
    u32 m_auiScissor[4];
    GMatrix m_aTransforms[4];
    GColor m_ClearColor;
    std::atomic<u32> m_uiClearFlags;
    std::atomic<u32> m_uiInScene;
    SEngineParams m_Params;
    ITexture* m_pColorTarget;
    IDepthStencil* m_pDepthTarget;
    u32 m_uiTargetDepth;
    ITexture* m_pSavedColorTarget;
    IDepthStencil* m_pSavedDepthTarget;
    GXFifoObj* m_pFifo;
    GXRenderModeObj m_RenderMode;
    u32 m_uiLastMaterial;
    void* m_pFifoMemory;
    u32 m_uiFrameBufferIndex;
    u32 m_uiRetraceCount;
    const CCamera* m_pCurrentCamera;
    mutable CWIIDisplayBuffer* m_pBackDisplayBuffer;
    mutable CWIIDisplayBuffer* m_pFrontDisplayBuffer;
    CWIIDepthStencil* m_pDepthStencil;
    u32 m_uiRenderStateIndex;
    u32 m_uiRenderStateEpoch;
    SRenderStateLevel m_aRenderStates[kRenderStateLevels];
    ITexture2d* m_pImmediateTexture;
    void* m_apFrameBuffers[2];
    void* m_apDrawTable[2];
    void* m_apShowTable[2];
    OSMutex m_oDeviceLock;
    bool m_bDeviceLockReady;
    std::atomic<u8> m_ucBusy;
    std::atomic<OSThread*> m_pBusyOwner;  // the thread that set the busy flag
    // The engine logo: off, no picture, no name, no camera.
    bool m_bLogoEnabled = false;
    ITexture2d* m_pLogoTexture = nullptr;
    GString m_sLogoFileName;
    CCamera* m_pLogoCamera = nullptr;
    u32 m_uiLightMask;
    u32 m_uiCoordSystemType;
    CGrowableArray<CObject3d*> m_aLights;  // one reference each
    GXLightObj m_aGXLights[8];
    VertexStreams m_aVertexStreams;
    const IIndexBuffer* m_pIndexBuffer;
    CMaterial* m_pOverrideMaterial;
    const CGrowableArray<GMatrix>* m_pSkinPalette;
};

// The device; set by its constructor, cleared by its destructor.
extern CRenderDevice* g_pFirstHardwareRenderDevice;
// Hardware lights of the graphics processor.
constexpr u32 WII_HW_LIGHTS_NUM = 8;
// The immediate draw's texture cache: the texture the last immediate draw bound (null
// for none) and whether it was a two-palette one. Emptied before each frame's drawing
// and by everything else that loads texture map 0.
extern ITexture2d* s_pLastTextureUP;
extern bool s_bLastPal32Bit;
// Retraces counted by the retrace callback since the last waiting Present.
extern std::atomic<u32> s_iVBCounter;
// Called after each count when set (nothing sets it).
extern void (*WIICustomCallback)(u32 retraceCount);
// True until the first Present turns the video output on.
extern bool DemoFirstFrame;
// The retrace callback the device installs: counts the retrace, then calls WIICustomCallback.
void WIIDefaultVBlankCallback(u32 retraceCount);

}  // namespace NOX
