// The view-selection menu: an express menu of its own (layer 351, full
// window) with one sub-menu per group of views and one action per view.
// The view task marks the rows whose layer it holds; the view-key task
// rebuilds the menu before each opening; the menu task runs the actions.
#pragma once

#include <atomic>

#include "datadict.h"
#include "menu_priority.h"
#include "u_menu.h"

class CViewSelectMenu {
public:
    typedef void (*VIEW_FUNCTION)(void);

    // One selectable view.
    struct VIEW {
        MENU_TEXT pSubMenuItem;       // the item's name
        MENU_TEXT pParentMenuItem;    // its sub-menu
        MENU_PRIORITY pri;            // the view's LAYER_ID, also its menu order
        VIEW_FUNCTION fun;            // entry function: shows the view
        FOURCHARID fcid;              // the view's rotation setting
    };

    static constexpr U32 VIEW_ROWS = 34;

    static CViewSelectMenu *pGetInstance();
    void vRegisterMenuItem();
    void vUnRegisterMenuItem();
    void vSetViewRegisteration(U32 LayerID, BOOLEAN bRegister);
    // The row's layer is registered with the view task (tests and menu build).
    BOOLEAN bIsRegistered(U32 u32Row) const;

    template <U32 Layer, FOURCHARID Key>
    static void vSetView();

    static const VIEW viewInfo[VIEW_ROWS];

private:
    CViewSelectMenu() = default;
    // Written by the view task, read by the view-key task: atomics, so that a
    // mark set while the menu is built shows at the latest at the next opening.
    std::atomic<BOOLEAN> m_abRegistered[VIEW_ROWS] = {};
};

// Never called by the system; kept for the menu's interface.
BOOLEAN bMoreThenOneEngine();
