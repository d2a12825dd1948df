// A cursor over a list of item pointers with a window of visible rows, behind every
// scrolling list of the menus: the window's selected row shows the current item, and a
// wrapping list turns round at both ends. The arrays are made once; appending never
// allocates and stops at the capacity.
#pragma once

class CQW_ZListWalker {
public:
    // Asks GetRowPtr for the current item, whatever the window.
    static constexpr int kCurrentItem = -123456789;

    CQW_ZListWalker() : CQW_ZListWalker(1, true, 50) {}
    CQW_ZListWalker(int visibleRows, bool wrap, int capacity);
    ~CQW_ZListWalker();

    // False, appending nothing, when the list is full.
    bool Append(void* item, bool owned);
    // Replaces item index (freeing the one it owned); false outside the items.
    bool SetItem(int index, void* item, bool owned);
    // The item at index, null outside the items.
    void* GetItem(int index) const { return index >= 0 && index < m_iCount ? m_ppItems[index] : nullptr; }
    // The current item; with wrap the answer is true, else whether it changed. An empty
    // list keeps current 0.
    bool SetRowPtr(int index);
    // The item shown offset rows below the window's top (null and -1 for none).
    void* GetRowPtr(int offset, int* index) const;
    void SetSelectedItemIndex(int row) { m_iSelectedRow = row; }

    int GetCount() const { return m_iCount; }
    int GetCurrent() const { return m_iCurrent; }
    int GetCapacity() const { return m_iCapacity; }
    int GetVisibleRows() const { return m_iVisibleRows; }
    int GetSelectedRow() const { return m_iSelectedRow; }
    bool IsWrapping() const { return m_bWrap; }

    CQW_ZListWalker(const CQW_ZListWalker&) = delete;
    CQW_ZListWalker& operator=(const CQW_ZListWalker&) = delete;

private:
    int m_iVisibleRows;
    int m_iCount = 0;
    bool m_bWrap;
    int m_iCurrent = 0;
    int m_iCapacity;
    void** m_ppItems = nullptr;
    unsigned char* m_pOwned = nullptr;
    int m_iSelectedRow;
};
