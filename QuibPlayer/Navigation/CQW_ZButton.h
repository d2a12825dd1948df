// A button of a menu movie (character kind 5): state records that show characters in
// the states normal, focused and pressed, actions run when it is released (or condition
// actions on chosen state changes), four transition sounds, and the hit area the pad
// navigation casts its rays at. Each placement is a navigation object, whose state the
// navigation drives; the button shows the records of that state as the object's
// children.
#pragma once
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Navigation/CQW_ZButtonRecord.h"

class CQW_ZAction;
class CQW_ZButtonCondAction;
class CQW_ZButtonSound;
class CQW_ZNavigationObj;

class CQW_ZButton : public CQW_ZCharacter {
public:
    CQW_ZButton(CQW_ZCharacterMng* owner, u16 id);
    // Frees the records, the actions (back to the action pool), the condition actions
    // and the sounds.
    ~CQW_ZButton() override;

    // Completes the records' states: a state no record shows borrows another's records,
    // and without a hit record the normal records are the hit area.
    void Init() override;
    bool IsFrameNeeded() override { return true; }
    bool IsDrawNeeded() override { return true; }
    void Frame(CQW_ZPlacedObj* obj, float dt) override;
    void Draw(CQW_ZPlacedObj* obj) override;
    bool Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                      NOX::GVector2* out) override;
    bool Intersection(const NOX::GMatrix2D&, const NOX::GVector2&, const NOX::GVector2&, NOX::GVector2*) override {
        return false;
    }
    bool IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) override;
    bool IsPointInside(const NOX::GMatrix2D&, const NOX::GVector2&) override { return false; }
    void GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) override;
    void GetMiddlePoint(const NOX::GMatrix2D&, NOX::GVector2*) override {}

    // Takes the record: after every record of smaller or equal depth.
    void AddRecord(CQW_ZButtonRecord* record);
    // The children show the records of the object's state (normal while the navigation
    // is inactive, unless pressed).
    void UpdateAppearance(CQW_ZPlacedObj* obj);
    // The frame's sound, the actions of a release (or the condition actions), and the
    // transition named after the released button.
    void MakeAction(CQW_ZPlacedObj* obj);
    // Queues each action of the list, wrapped in a reference on the object's timeline.
    static void QueueActions(CQW_ZNavigationObj* obj, CQW_ZAction* list);

    void AddAction(CQW_ZAction* action);
    void AddCondAction(CQW_ZButtonCondAction* action);
    void SetTrackAsMenu(bool track) { m_bTrackAsMenu = track ? 1 : 0; }
    void SetSound(CQW_ZButtonSound* sound) { m_poSound = sound; }

    CQW_ZButtonRecord* GetRecords() const { return m_poRecords; }
    CQW_ZAction* GetActions() const { return m_poActions; }
    CQW_ZButtonCondAction* GetCondActions() const { return m_poCondActions; }
    CQW_ZButtonSound* GetSound() const { return m_poSound; }
    u32 GetStateUnion() const { return m_uiStateUnion; }
    bool GetTrackAsMenu() const { return m_bTrackAsMenu != 0; }

private:
    // The hit-test record's answer: through the child that shows it, else under the
    // record's own world matrix.
    CQW_ZPlacedObj* ShownChild(CQW_ZPlacedObj* obj, const CQW_ZButtonRecord* record) const;
    NOX::GMatrix2D RecordMatrix(CQW_ZPlacedObj* obj, const CQW_ZButtonRecord* record) const;
    void AddChild(CQW_ZPlacedObj* obj, const CQW_ZButtonRecord* record);

    CQW_ZButtonRecord* m_poRecords;  // owned, ascending depth
    CQW_ZAction* m_poActions;
    CQW_ZButtonCondAction* m_poCondActions;
    u8 m_bTrackAsMenu;
    u32 m_uiStateUnion;
    CQW_ZButtonSound* m_poSound;  // owned
};
