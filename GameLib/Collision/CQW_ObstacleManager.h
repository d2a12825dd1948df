// The race's collision arbiter. It owns the terrain table of "Data\Terrains.xml" (and the
// terrain of each material of the track's collision map), registers every car's box with
// the track's collision manager, and once per fixed step resolves each car against the
// track (its body with the eight-corner and edge sweeps, its four wheels), against the
// other cars and against falling through the ground. It also answers small proximity
// queries for the cameras, the computer drivers and the race.
//
// The vehicle manager creates it, gives it the collision manager and the track's
// obstacle id, the wet flag, the track name and the bonus record, then calls Init once
// and on every fixed step PreCompute followed by ManageVehiclesCollisions. The cars come
// through the CQW_GenericManager base.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "GameLib/Base/CQW_GenericManager.h"

class CQW_CollisionManager;
class CQW_PhysicsComponent;
struct CQW_AdjColliInfo;
struct CQW_ColliInfo;
struct STerrain;

class CQW_ObstacleManager : public virtual CQW_GenericManager {
public:
    static const char* const kTerrainsFile;
    static constexpr int kTrackNameSize = 128;
    static constexpr int kMaxRoadTerrains = 32;

    CQW_ObstacleManager();
    // Frees the terrain table, the terrain of each map material and the road list.
    ~CQW_ObstacleManager() override;
    CQW_ObstacleManager(const CQW_ObstacleManager&) = delete;
    CQW_ObstacleManager& operator=(const CQW_ObstacleManager&) = delete;

    // Registers each car's box with the collision manager, then InitTerrains(forceDry).
    virtual void Init(bool forceDry);
    virtual void Update(float) {}
    virtual const char* GetTrackName() const { return m_szTrackName; }
    // Copies the name (at most kTrackNameSize - 1 characters); null changes nothing.
    virtual void SetTrackName(const char* name);
    // The race's bonus record (SQW_BonusData): its first float is the car-to-car
    // restitution.
    virtual void SetStuntsData(void* data) { m_pStuntsData = data; }
    // While the grid is placed: the four wheels' contact, then the ground check.
    virtual void ManageSimpleVehicleCollisions(int vehicle, float time);
    // The four wheels' contact and ground distance; the car is then moved up by the
    // largest target compression, which sets it down on the track.
    virtual void PreManageSimpleVehicleCollisions(int vehicle);
    virtual CQW_CollisionManager* GetCollisionManager() const { return m_pCollisionManager; }
    virtual unsigned int GetTrackHandle() const { return m_uiTrackId; }
    // True when another car, neither a ghost nor hidden, has its centre of mass closer to
    // the point than the square root of distance2.
    virtual bool GetCarBSphereCollision(int vehicle, const NOX::GVector3& point, float distance2);
    // The first other car whose bounding sphere, scaled by about 1.3, holds the point:
    // its centre of mass and 1.3 times its radius. The outputs stay as they were on false.
    virtual bool GetCameraCarCollision(int vehicle, const NOX::GVector3& point, NOX::GVector3& centre,
                                       float& radius);
    // Each active car's world box corners, arms and 2D box.
    virtual void PreCompute();
    // The step's collisions of every active car, in index order.
    virtual void ManageVehiclesCollisions(float time);
    // The segment from the car's kept start of the box corner to end, against the track:
    // true only for a border hit, whose point goes to contact when given.
    virtual bool CarSegmentCollision(int vehicle, const NOX::GVector3& end, NOX::GVector3* contact, int corner);

    // The collision manager (not owned) and the track's obstacle id.
    void InitCollisionManager(void* manager, int trackId);
    // The race's weather; read by InitTerrains.
    void SetWet(bool wet) { m_bWet = wet; }
    bool IsWet() const { return m_bWet; }
    // The terrain table from the file, the dry-weather rule for puddles (unless the race
    // is wet and forceDry is false), the terrain of each map material, the road list,
    // and the cars' and wheels' pointers into them.
    void InitTerrains(bool forceDry);

    // Wheel contact (CQW_ObstacleManagerWheels.cpp).
    void CalcWheelsCollision(CQW_PhysicsComponent* car);
    void CalcWheelCollisionNew(CQW_PhysicsComponent* car, int wheel);
    // Lifts a car whose wheels went below the ground.
    void CheckVehicleUnderground(float time, int vehicle);

    // The body against the track (CQW_ObstacleManagerTrack.cpp). Returns bit 0 when a
    // wall was hit, bit 1 when the surface was.
    int CalcVehicleTrackCollision(CQW_PhysicsComponent* car, int vehicle, int& surfaces, int& walls,
                                  NOX::GVector3& wallNormals, CQW_ColliInfo* queries, NOX::GVector3* starts,
                                  CQW_AdjColliInfo* records, const NOX::GVector3* corners,
                                  const NOX::GVector3* arms);
    // A corner far from its kept start borrows a neighbour's start and record.
    void RecoveryBBoxStart(int corner, const NOX::GVector3* corners, NOX::GVector3* starts,
                           CQW_AdjColliInfo* records);
    // The 2D box's edges swept past protruding border corners: 1 when a contact was added.
    int EdgeTrackCollision(int vehicle, int& walls, NOX::GVector3& wallNormals);

    // Car A against every car of higher index (CQW_ObstacleManagerCars.cpp).
    void CarCarCollision(CQW_PhysicsComponent* car, int vehicle, float time);

    // The terrain table, the terrain of each map material and the road list.
    int GetNumTerrains() const { return m_iNumTerrains; }
    const STerrain* GetTerrains() const { return m_pTerrains; }
    int GetNumMapMaterials() const { return m_iNumMapMaterials; }
    const STerrain* const* GetMapTerrains() const { return m_ppMapTerrains; }
    int GetNumRoadTerrains() const { return m_iNumRoadTerrains; }
    const int32_t* GetRoadTerrains() const { return m_piRoadTerrains; }
    // The terrain of a map material; the first record for one outside the map's.
    const STerrain* TerrainOfMaterial(int material) const;

    // The physics component of car i, or null.
    CQW_PhysicsComponent* GetPhysics(int vehicle) const;

    // The parts of a car's body collisions in their step order: the sweeps with the
    // push-out and the lift; then (after the cars, wheels and ground check) each
    // contact's impulse, report and friction, and the on-ground flag.
    void TrackCollision(CQW_PhysicsComponent* car, int vehicle);
    void ApplyTrackContacts(CQW_PhysicsComponent* car, float time);
    // Moves the car out of the walls its border corners and edge contacts crossed.
    void PushOut(CQW_PhysicsComponent* car, int walls);
    // One wall crossed: the body must move depth along the normal (a unit vector in the
    // ground plane) to be out of it.
    struct SWallCrossing {
        NOX::GVector3 normal;
        float depth;
    };
    // Eight border corners and four edge contacts at most.
    static constexpr int kMaxWallCrossings = 12;
    // The shortest push that takes the body out of every crossing (the first
    // kMaxWallCrossings): over one wall its deepest crossing, wedged between two its
    // deepest crossing of each; corrections along one line are not added up, and a
    // crossing already cleared by the others adds nothing. Where no push clears them all
    // (walls on both sides of a body wider than the gap), the deeper crossings win.
    static NOX::GVector3 MergePushes(const SWallCrossing* crossings, int count);

private:
    void FreeTerrains();
    // Reads the "Material" elements into the table; false when the file gives none.
    bool ReadTerrainFile();
    bool IsAdjMap() const;
    // Appends a contact unless the list is full.
    void AddContact(CQW_PhysicsComponent* car, int kind, const NOX::GVector3& point, const NOX::GVector3& normal,
                    const NOX::GVector3& arm, int material, int corner, float depth);
    // A segment against the track with a copy of the record; true for a border hit.
    bool BorderSegment(const NOX::GVector3& from, const NOX::GVector3& to, const CQW_AdjColliInfo& record,
                       CQW_ColliInfo& query, CQW_AdjColliInfo& copy);

    CQW_CollisionManager* m_pCollisionManager;
    unsigned int m_uiTrackId;
    char m_szTrackName[kTrackNameSize];
    void* m_pStuntsData;
    STerrain** m_ppMapTerrains;
    STerrain* m_pTerrains;
    int32_t m_iNumTerrains;
    int32_t m_iNumMapMaterials;
    int32_t* m_piRoadTerrains;
    int32_t m_iNumRoadTerrains;
    bool m_bWet;
};

// Shifts the wheel's contact point p along dir in a sawtooth along the axis (the car's
// direction of travel), of the terrain's bump length and intensity, growing with speed
// up to 20 m/s; nothing on a terrain without bumps.
void SetBumpness(NOX::GVector3& p, const NOX::GVector3& dir, const NOX::GVector3& axis, const STerrain* terrain,
                 int wheel, float speed);
