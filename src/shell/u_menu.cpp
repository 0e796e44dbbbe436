// Menu client calls: each looks the menu task up under "TMNU", builds one
// message and posts it at priority 3 without waiting. Any task's thread.
#include <cstring>

#include "l_mbox.h"
#include "shell_client.h"
#include "u_menu.h"
#include "u_wstring.h"

namespace {

// Where a line goes: exactly one route is set by each family of calls.
struct ROUTE {
    // Holds the tab of the main menu, or the name of the floating menu when the line goes out
    // under CMD_ID_REGISTER_FLOATING_MENU_ITEM. Both families fill the same member, so only the
    // command tells the two routes apart.
    MENU_TEXT pTabName;
    // The express route carries the caller's view here; the other route builders below put
    // USED_BY_ALL.
    LAYER_ID view;
    // SPLIT_QUICK_WINDOW stands for the quick menu, which has no name of its own. The routes that
    // do name a menu hold SPLIT_FULL_WINDOW.
    SPLIT_WINDOW_TYPE splitType;
    // Filled by s_Sub alone. It has the same type as pInfoMenuName, and the builders below
    // initialise by position, so swapping the two or reordering these members would still compile
    // and send lines to the wrong menu.
    MENU_TEXT pSubMenuName;
    // Filled by s_Info alone and null in the other routes.
    MENU_TEXT pInfoMenuName;
    // Icon of the line in its menu, null when there is none. It is separate from the selector
    // icon, which travels in the control's parameter record.
    const ICON *pMenuIcon;
};

// An express menu is found by view and split type, so the three names stay null. Passing
// USED_BY_ALL with SPLIT_QUICK_WINDOW and no icon would give the very same route as s_Quick.
ROUTE s_Express(const ICON *pIcon, LAYER_ID view, SPLIT_WINDOW_TYPE split)
{
    return ROUTE{nullptr, view, split, nullptr, nullptr, pIcon};
}
// The quick menu is one menu for all views: no name and no icon, only the split type marks it.
ROUTE s_Quick(void)
{
    return ROUTE{nullptr, USED_BY_ALL, SPLIT_QUICK_WINDOW, nullptr, nullptr, nullptr};
}
// The information menu's name alone routes the line. There is no icon parameter because the
// WithIcon calls of this family put their icon into the control's parameters.
ROUTE s_Info(MENU_TEXT pInfo)
{
    return ROUTE{nullptr, USED_BY_ALL, SPLIT_FULL_WINDOW, nullptr, pInfo, nullptr};
}
// Routes by tab name. The icon defaults to null; among the main-menu calls only
// U_MENU_bRegisterMainSubMenuWithIcon passes one.
ROUTE s_Main(MENU_TEXT pTab, const ICON *pIcon = nullptr)
{
    return ROUTE{pTab, USED_BY_ALL, SPLIT_FULL_WINDOW, nullptr, nullptr, pIcon};
}
// Routes by sub-menu name, with pTabName left null: the line is tied to the sub-menu and not to
// the tabs or menus that lead to it.
ROUTE s_Sub(MENU_TEXT pSub, const ICON *pIcon)
{
    return ROUTE{nullptr, USED_BY_ALL, SPLIT_FULL_WINDOW, pSub, nullptr, pIcon};
}
// Builds the same shape as s_Main, with the floating menu's name in pTabName. It must therefore go
// out with CMD_ID_REGISTER_FLOATING_MENU_ITEM; the two-argument s_bItem would send it as a line of
// a main-menu tab with that name.
ROUTE s_Floating(MENU_TEXT pFloating, const ICON *pIcon)
{
    return ROUTE{pFloating, USED_BY_ALL, SPLIT_FULL_WINDOW, nullptr, nullptr, pIcon};
}

// What the line is, independent of where it goes: the same LINE can be combined with each ROUTE.
// It is initialised by position throughout, so the order of the members is part of its use.
struct LINE {
    MENU_TEXT pMenuName;
    MENU_PRIORITY menuPriority;
    MENU_USER_LEVEL menuUserLevel;
    // Says which member of parameters is filled. The two must be chosen together, since nothing
    // here checks that they agree: M_SLIDER with a record from s_Selector would compile and be
    // posted.
    MENU_CONTROL control;
    // Held by value and copied into the message, but the limits, icons and arrays its members
    // point at are not copied. They have to stay valid after the call returns, at least until the
    // menu task has read them.
    CONTROL_PARAMETERS parameters;
};

// Common path of the registrations and activations: look up the mailbox, create a message of type
// MSG, let fill write the body, post. MSG has to be named by the caller while the type of fill is
// deduced. MSG and eCmd must belong together, because the receiver has only the command to tell it
// which struct has arrived.
template <typename MSG>
BOOLEAN s_bPost(CMD_ID eCmd, const auto &fill)
{
    MBOX mbox = 0;
    // The lookup comes before the message is created, so a failed lookup has nothing to release.
    // FALSE here means that nothing was sent, and there is no retry inside.
    if (!U_SHELL_bFindMailbox(FCID("TMNU"), &mbox)) {
        return FALSE;
    }
    MSG *pMsg = U_SHELL_pNewMessage<MSG>(eCmd);
    // fill runs here, before s_bPost returns. That is why the callers' lambdas may capture their
    // parameters by reference; a fill kept for later would refer to arguments that are gone.
    fill(*pMsg);
    // The message is not touched or freed here after the post, unlike the waiting branch of
    // s_bRemove. The result of the post is the result of the whole call.
    return U_SHELL_bPost(mbox, pMsg);
}

// Flattens a route and a line into one MSG_ADD_MENU_ITEM. The route's members go to the top level
// of the message and the line's members into its descriptor. The command is a parameter because
// floating menus use the same struct under a command of their own.
BOOLEAN s_bItem(CMD_ID eCmd, const ROUTE &route, const LINE &line)
{
    // All six route members are written, null ones included, so the receiver can decide by which
    // of them is set without depending on what a new message contains.
    return s_bPost<MSG_ADD_MENU_ITEM>(eCmd, [&](MSG_ADD_MENU_ITEM &m) {
        m.pTabName = route.pTabName;
        m.view = route.view;
        m.splitType = route.splitType;
        m.pSubMenuName = route.pSubMenuName;
        m.pInfoMenuName = route.pInfoMenuName;
        m.pMenuIcon = route.pMenuIcon;
        // This is the name of the line itself. The name of the menu that holds it is in one of the
        // route members above.
        m.descriptor.pMenuName = line.pMenuName;
        m.descriptor.menuPriority = line.menuPriority;
        m.descriptor.menuUserLevel = line.menuUserLevel;
        m.descriptor.control = line.control;
        m.descriptor.parameters = line.parameters;
    });
}

// Short form for the express, quick, information, main and sub-menu routes, which share
// CMD_ID_REGISTER_MENU_ITEM. Floating lines must use the form with the command.
BOOLEAN s_bItem(const ROUTE &route, const LINE &line)
{
    return s_bItem(CMD_ID_REGISTER_MENU_ITEM, route, line);
}

// ---- Parameter records of each kind.

CONTROL_PARAMETERS s_Slider(FOURCHARID fcid, const MENU_LIMITS *pLimits, const MENU_STEP_LEVELS *pLevels,
                            MENU_TEXT pLeft, MENU_TEXT pRight, MENU_TEXT pSuffix, const ICON *pSelectorIcon = nullptr)
{
    // Only the slider member is given values. The record is to be read through that member, as the
    // three slider kinds M_SLIDER, M_SLIDER_IMMEDIATE and M_SLIDER_VARIABLE_STEP do.
    CONTROL_PARAMETERS p;
    p.slider.FourCharId = fcid;
    p.slider.pLimits = pLimits;
    // Null for the fixed-step and the immediate slider; only the variable-step calls hand in a
    // table of levels.
    p.slider.pLevels = pLevels;
    p.slider.pCtrlTextLeft = pLeft;
    p.slider.pCtrlTextRight = pRight;
    p.slider.valueStrSuffix = pSuffix;
    // Null unless the caller is one of the WithIcon slider calls. This icon belongs to the
    // control, while the icon of the line is in the route.
    p.slider.pSelectorIcon = pSelectorIcon;
    return p;
}

// Takes the same arguments as s_NumEntry but fills another member of the parameters. The two are
// not interchangeable: this one goes with M_PROGRESS_BAR.
CONTROL_PARAMETERS s_Progress(FOURCHARID fcid, const MENU_LIMITS *pLimits, MENU_TEXT pLeft, MENU_TEXT pRight,
                              MENU_TEXT pSuffix)
{
    CONTROL_PARAMETERS p;
    // Starts from an empty record, so members that are not assigned below hold zero or their
    // default and not leftover stack contents. Keep this line ahead of the assignments, or it
    // would wipe them.
    p.progress = M_PROGRESS_BAR_PARAMETERS{};
    p.progress.FourCharId = fcid;
    p.progress.pLimits = pLimits;
    p.progress.pCtrlTextLeft = pLeft;
    p.progress.pCtrlTextRight = pRight;
    p.progress.valueStrSuffix = pSuffix;
    return p;
}

// Parameters for M_NUMERIC_ENTRY: an id, limits and three texts, with no step levels and no
// selector icon to pass.
CONTROL_PARAMETERS s_NumEntry(FOURCHARID fcid, const MENU_LIMITS *pLimits, MENU_TEXT pLeft, MENU_TEXT pRight,
                              MENU_TEXT pSuffix)
{
    CONTROL_PARAMETERS p;
    // Clears the members that the lines below do not set, as in s_Progress.
    p.numEntry = M_NUMERIC_ENTRY_PARAMETERS{};
    p.numEntry.FourCharId = fcid;
    p.numEntry.pLimits = pLimits;
    p.numEntry.pCtrlTextLeft = pLeft;
    p.numEntry.pCtrlTextRight = pRight;
    p.numEntry.valueStrSuffix = pSuffix;
    return p;
}

// Serves both the text and the icon selectors. Each caller passes either pList or pIcons and null
// for the other, so the control kind stays M_SELECTION_BOX and the non-null pointer shows which
// form is meant.
CONTROL_PARAMETERS s_Selector(FOURCHARID fcid, U32 u32Count, MENU_TEXT_LIST pList, const ICON *const *pIcons,
                              const U32 *pValues)
{
    CONTROL_PARAMETERS p;
    p.selector = M_SELECTION_BOX_PARAMETERS{};
    p.selector.FourCharId = fcid;
    // The only length that travels with the arrays, so it has to match them: for three texts and
    // three values pass 3. A larger count would let a reader run past their ends, a smaller one
    // leaves the last choices out.
    p.selector.numberSelections = u32Count;
    p.selector.pSelectionList = pList;
    p.selector.pSelectionIcons = pIcons;
    // Passed as a pointer, like the list and the icons. An array on the caller's stack would be
    // gone by the time the menu task reads it, as the call does not wait.
    p.selector.pSelectionValueArray = pValues;
    return p;
}

// One function and one confirmation flag, both held by value. The function is only stored here;
// registering the line does not call it.
CONTROL_PARAMETERS s_Action(MENU_FUNCTION pfn, BOOLEAN bConfirm, const ICON *pSelectorIcon = nullptr)
{
    CONTROL_PARAMETERS p;
    // Initialised by position: function, confirmation flag, selector icon. Two of the callers pass
    // an icon, the information and the floating action; for the others it is null.
    p.action = M_ACTION_PARAMETERS{pfn, bConfirm, pSelectorIcon};
    return p;
}

// One line with several choices. pChoices and pfns are parallel arrays described by the single
// count u32Count, so entry 2 of the texts belongs with entry 2 of the functions. Unlike s_Action,
// the confirmation comes as a pointer and may be null, as in the sub-menu call.
CONTROL_PARAMETERS s_ActionList(MENU_TEXT_LIST pChoices, const MENU_FUNCTION *pfns, U32 u32Count, FOURCHARID fcid,
                                const BOOLEAN *pbConfirm, const ICON *pSelectorIcon, BOOLEAN bIsActive = FALSE)
{
    CONTROL_PARAMETERS p;
    p.actionList = M_ACTION_LIST_PARAMETERS{};
    p.actionList.pActionListChoices = pChoices;
    p.actionList.pt2Function = pfns;
    p.actionList.numberChoices = u32Count;
    p.actionList.FourCharId = fcid;
    // The pointer is stored, not the flag values, so the array has to live as long as the texts
    // and functions do.
    p.actionList.bConfirm = pbConfirm;
    p.actionList.pSelectorIcon = pSelectorIcon;
    // TRUE only from the floating action list; the other callers leave the default of FALSE.
    p.actionList.bIsActive = bIsActive;
    return p;
}

// A line that leads on to sub-menus. pChoices, pNames and pIcons are separate arrays under one
// count: pNames holds the sub-menu names, in the role pSubMenuName has in s_Sub, and pChoices goes
// along as a list of its own.
CONTROL_PARAMETERS s_SubMenu(MENU_TEXT_LIST pChoices, MENU_TEXT_LIST pNames, const ICON *const *pIcons,
                             U32 u32Count, MENU_FUNCTION pfn = nullptr)
{
    CONTROL_PARAMETERS p;
    p.submenu = M_SUB_MENU_PARAMETERS{};
    p.submenu.pSubMenuChoices = pChoices;
    p.submenu.pSubMenuNames = pNames;
    p.submenu.pSubMenuIcons = pIcons;
    p.submenu.numberChoices = u32Count;
    // Null except from U_MENU_bRegisterMainSubMenuWithAction, the one call that attaches a
    // function to a sub-menu line.
    p.submenu.pt2Function = pfn;
    p.submenu.bIsActive = FALSE;
    return p;
}

// Shared by M_CHECK_LIST and M_CHECK_BOX. The record holds no state of the check: it carries a
// function to get it, one to set it, and a context number, so the state stays with the owner of
// the two functions.
CONTROL_PARAMETERS s_CheckList(U32 u32Context, GET_CHECK_FUNC getCheck, SET_CHECK_FUNC setCheck)
{
    CONTROL_PARAMETERS p;
    // Initialised by position, so the get function must stay ahead of the set function as in the
    // struct.
    p.checkList = M_CHECK_LIST_PARAMETERS{u32Context, getCheck, setCheck};
    return p;
}

// Copies an alternative name, a text in the current language's form: at
// most MENU_ALT_NAME_BYTES - 2 bytes of it (the menu task keeps no more),
// followed by zeros that end it in either form. A byte copy would stop at
// the first zero byte of a 16-bit text.
void s_vCopyAltName(char *pDest, const char *pSource)
{
    // A null source leaves the destination as it is. Both callers then also send bDisplayAltName
    // as FALSE, so the receiver is told not to show it.
    if (pSource != nullptr) {
        // The whole buffer is cleared before the copy, not after. The copy stops two bytes short
        // of the end, so those two stay zero: with a 32-byte buffer at most bytes 0 to 29 would be
        // written, and bytes 30 and 31 end the text even when it is cut. One byte would not be
        // enough to end a 16-bit text.
        std::memset(pDest, 0, MENU_ALT_NAME_BYTES);
        U_WSTRING_vw_strncpy(pDest, pSource, MENU_ALT_NAME_BYTES - 2, FALSE);
    }
}

// Sends one removal, either posted or waited for, depending on the semaphore. The argument is a
// filled-in pattern on the caller's stack; it is copied into a message of its own because the
// posted message outlives this call.
BOOLEAN s_bRemove(const MSG_REMOVE_MENU &remove, SEMA semaphore = 0)
{
    MBOX mbox = 0;
    if (!U_SHELL_bFindMailbox(FCID("TMNU"), &mbox)) {
        return FALSE;
    }
    // The pattern's header serves only to bring the command here. The members are then copied one
    // by one, because assigning the whole struct would overwrite the header that
    // U_SHELL_pNewMessage has just prepared with one in which only Cmd was set.
    auto *pMsg = U_SHELL_pNewMessage<MSG_REMOVE_MENU>(remove.header.Cmd);
    pMsg->pMenuName = remove.pMenuName;
    pMsg->pTabName = remove.pTabName;
    pMsg->pInfoMenuName = remove.pInfoMenuName;
    pMsg->view = remove.view;
    pMsg->splitType = remove.splitType;
    pMsg->pSubMenuName = remove.pSubMenuName;
    // Semaphore 0, the default, means no waiting. A caller that hands in 0 by mistake gets the
    // posted form and not an error.
    if (semaphore != 0) {
        // L_MBOX_SendWait reports success as 0, so the comparison turns it into the TRUE that the
        // other calls return. The result is kept in a local because the message still has to be
        // freed before returning.
        const BOOLEAN bSent = L_MBOX_SendWait(mbox, pMsg, NORMAL_PRIORITY, semaphore) == 0;
        // On the waiting branch the message stays with the sender, who frees it whether or not the
        // send succeeded. On the posting branch below it must not be freed here.
        H_MEMORY_vFree(pMsg);
        return bSent;
    }
    return U_SHELL_bPost(mbox, pMsg);
}

// Builds the pattern for s_bRemove. The name of the line comes first and the name of its tab or
// floating menu second, which is the reverse of the argument order of several public calls.
MSG_REMOVE_MENU s_Removal(CMD_ID eCmd, MENU_TEXT pMenuName, MENU_TEXT pTab, LAYER_ID view, SPLIT_WINDOW_TYPE split,
                          MENU_TEXT pSub)
{
    // Members with no parameter here stay zero or null, and of the header only Cmd is set.
    MSG_REMOVE_MENU m{};
    m.header.Cmd = eCmd;
    m.pMenuName = pMenuName;
    m.pTabName = pTab;
    m.view = view;
    m.splitType = split;
    m.pSubMenuName = pSub;
    return m;
}

// For commands that say everything by their number. The clear, hide and restore commands share
// MSG_CLEAR_MENU as their message type, and the empty function leaves its body as created.
BOOLEAN s_bBare(CMD_ID eCmd)
{
    return s_bPost<MSG_CLEAR_MENU>(eCmd, [](MSG_CLEAR_MENU &) {});
}

} // namespace

// ---- Express menus.

BOOLEAN U_MENU_bRegisterHotActionMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      MENU_FUNCTION p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel,
                                      LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    // Here pMenuIcon goes into the route as the icon of the line; the action's own selector icon
    // keeps its default of null.
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION, s_Action(p2Function, bConfirm)});
}

// The choices, functions and confirmation flags are three arrays under the one count
// u32numActionItems. They are passed on as pointers and so have to outlive the call, which makes
// static tables the natural choice.
BOOLEAN U_MENU_bRegisterHotActionListMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                          MENU_TEXT_LIST pActionListChoices, const MENU_FUNCTION *pt2Function,
                                          U32 u32numActionItems, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                          SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId,
                                          const BOOLEAN *bConfirm)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION_LIST,
                        s_ActionList(pActionListChoices, pt2Function, u32numActionItems, FourCharId, bConfirm,
                                     nullptr)});
}

// Differs from U_MENU_bRegisterHotActionListMenu only in the control kind M_ACTION_LIST_SHRUNKEN.
// A removal carries name, view and split type but no control kind, so both forms are taken away by
// the same call.
BOOLEAN U_MENU_bRegisterHotActionListShrunkenMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon,
                                                  MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                                  const MENU_FUNCTION *pt2Function, U32 u32numActionItems,
                                                  MENU_USER_LEVEL userLevel, LAYER_ID view,
                                                  SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId,
                                                  const BOOLEAN *bConfirm)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION_LIST_SHRUNKEN,
                        s_ActionList(pActionListChoices, pt2Function, u32numActionItems, FourCharId, bConfirm,
                                     nullptr)});
}

// The choices are shown by icons: the text list is null, and numSelctions counts pSelectionIcons.
// pMenuIcon is the icon of the line and not one of the choices.
BOOLEAN U_MENU_bRegisterHotIconSelectorMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                            FOURCHARID FourCharId, U32 numSelctions,
                                            const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                            MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_SELECTION_BOX,
                        s_Selector(FourCharId, numSelctions, nullptr, pSelectionIcons, pSelectionValues)});
}

// pLimits is forwarded unchecked, and only as a pointer. The entry has no step levels, which sets
// it apart from the variable-step slider.
BOOLEAN U_MENU_bRegisterHotNumEntryMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                        MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                        MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_NUMERIC_ENTRY,
                        s_NumEntry(FourCharId, pLimits, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// Same arguments as the numeric entry above, but sent as M_PROGRESS_BAR with the record from
// s_Progress. Changing one without the other would break the pairing of kind and parameters.
BOOLEAN U_MENU_bRegisterHotProgBarMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                       MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                       SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_PROGRESS_BAR,
                        s_Progress(FourCharId, pLimits, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// Text form of the selector: the icon array is null, and numSelctions counts pSelectionList.
BOOLEAN U_MENU_bRegisterHotSelectorMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                        const U32 *pSelectionValues, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_SELECTION_BOX,
                        s_Selector(FourCharId, numSelctions, pSelectionList, nullptr, pSelectionValues)});
}

// The null after pLimits is the step-level table, which this kind does without. The view and split
// type given here are needed again to remove the line.
BOOLEAN U_MENU_bRegisterHotSliderMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                      MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                      MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_SLIDER,
                        s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// The one express slider that passes pLevels on. The table is read through the pointer later, so
// it has to stay valid like the limits.
BOOLEAN U_MENU_bRegisterHotVarStepSliderMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                             FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                             const MENU_STEP_LEVELS *pLevels, MENU_TEXT pControlTextLeft,
                                             MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                             MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_SLIDER_VARIABLE_STEP,
                        s_Slider(FourCharId, pLimits, pLevels, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// Sends the same record as the plain slider, without levels; only the kind M_SLIDER_IMMEDIATE
// makes the menu task treat it differently.
BOOLEAN U_MENU_bRegisterHotImmediateSliderMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon,
                                               MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                               MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                               MENU_USER_LEVEL userLevel, LAYER_ID view,
                                               SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_SLIDER_IMMEDIATE,
                        s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// Identical to U_MENU_bRegisterHotSubMenu but for the kind M_SUB_MENU_HOT. The line's own icon
// goes into the route, while pSubMenuIcons goes into the record beside the choices.
BOOLEAN U_MENU_bRegisterHotSubMenuWithNoArrow(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                              MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                              const ICON *const *pSubMenuIcons, U32 u32numSubMenus,
                                              MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_SUB_MENU_HOT,
                        s_SubMenu(pSumMenuChoices, pSumMenuNames, pSubMenuIcons, u32numSubMenus)});
}

// Only the line leading to the sub-menus is registered here. The sub-menus themselves come from
// U_MENU_bRegisterSubMenu, and their lines from the calls that take a pSubMenuName.
BOOLEAN U_MENU_bRegisterHotSubMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                   MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                   const ICON *const *pSubMenuIcons, U32 u32numSubMenus, MENU_USER_LEVEL userLevel,
                                   LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    return s_bItem(s_Express(pMenuIcon, view, splitType),
                   LINE{pMenuName, menuPriority, userLevel, M_SUB_MENU,
                        s_SubMenu(pSumMenuChoices, pSumMenuNames, pSubMenuIcons, u32numSubMenus)});
}

// ---- The quick menu.

BOOLEAN U_MENU_bRegisterQuickSliderMenu(MENU_TEXT pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                        const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                        MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                        MENU_USER_LEVEL userLevel)
{
    // No view, split type or icon is asked for, since s_Quick fixes all three; the line is known
    // by its name alone.
    return s_bItem(s_Quick(), LINE{pMenuName, menuPriority, userLevel, M_SLIDER,
                                   s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight,
                                            pValueSuffix)});
}

// Text choices only; the quick menu has no icon form of the selector, so the icon array is null.
BOOLEAN U_MENU_bRegisterQuickSelectorMenu(MENU_TEXT pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                          const U32 *pSelectionValues, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Quick(), LINE{pMenuName, menuPriority, userLevel, M_SELECTION_BOX,
                                   s_Selector(FourCharId, numSelctions, pSelectionList, nullptr, pSelectionValues)});
}

// Passes the step levels on and must therefore use M_SLIDER_VARIABLE_STEP; under M_SLIDER the
// record is sent with null levels.
BOOLEAN U_MENU_bRegisterQuickVarStepSliderMenu(MENU_TEXT pMenuName, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               const MENU_STEP_LEVELS *pLevels, MENU_TEXT pControlTextLeft,
                                               MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                               MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Quick(), LINE{pMenuName, menuPriority, userLevel, M_SLIDER_VARIABLE_STEP,
                                   s_Slider(FourCharId, pLimits, pLevels, pControlTextLeft, pControlTextRight,
                                            pValueSuffix)});
}

// ---- Information menus.

BOOLEAN U_MENU_bRegisterInfoActionListMenu(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName, MENU_PRIORITY menuPriority,
                                           MENU_TEXT_LIST pActionListChoices, const MENU_FUNCTION *pt2Function,
                                           U32 u32numActionItems, MENU_USER_LEVEL userLevel, FOURCHARID fourCharId,
                                           const BOOLEAN *bConfirm)
{
    // The last null is the selector icon, the only thing in which this call differs from the
    // WithIcon form below.
    return s_bItem(s_Info(pInfoMenuName),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION_LIST,
                        s_ActionList(pActionListChoices, pt2Function, u32numActionItems, fourCharId, bConfirm,
                                     nullptr)});
}

// The icon goes into the action list's record, not into the route as in the express calls: s_Info
// sets the route's icon to null.
BOOLEAN U_MENU_bRegisterInfoActionListMenuWithIcon(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName,
                                                   const ICON *pSelectorIcon, MENU_PRIORITY menuPriority,
                                                   MENU_TEXT_LIST pActionListChoices,
                                                   const MENU_FUNCTION *pt2Function, U32 u32numActionItems,
                                                   MENU_USER_LEVEL userLevel, FOURCHARID fourCharId,
                                                   const BOOLEAN *bConfirm)
{
    return s_bItem(s_Info(pInfoMenuName),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION_LIST,
                        s_ActionList(pActionListChoices, pt2Function, u32numActionItems, fourCharId, bConfirm,
                                     pSelectorIcon)});
}

// pMenuName is the line and pInfoMenuName the menu that holds it. Both have the same type, so
// swapped arguments compile and name a menu that may not exist.
BOOLEAN U_MENU_bRegisterInfoActionMenu(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName, MENU_PRIORITY menuPriority,
                                       MENU_FUNCTION p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Info(pInfoMenuName),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION, s_Action(p2Function, bConfirm)});
}

// Same message as U_MENU_bRegisterInfoActionMenu, with the selector icon filled in. A null
// pSelectorIcon gives exactly the plain form.
BOOLEAN U_MENU_bRegisterInfoActionMenuWithIcon(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName,
                                               const ICON *pSelectorIcon, MENU_PRIORITY menuPriority,
                                               MENU_FUNCTION p2Function, BOOLEAN bConfirm,
                                               MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Info(pInfoMenuName),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION, s_Action(p2Function, bConfirm, pSelectorIcon)});
}

// Fixed-step slider without levels or selector icon. The value is known to the menu task by
// FourCharId, as no function or variable is passed along with it.
BOOLEAN U_MENU_bRegisterInfoSliderMenu(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                       MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Info(pInfoMenuName),
                   LINE{pMenuName, menuPriority, userLevel, M_SLIDER,
                        s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// The icon is the third parameter here but the last argument of s_Slider, where it ends up as the
// slider's selector icon. The route still carries no icon.
BOOLEAN U_MENU_bRegisterInfoSliderMenuWithIcon(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName,
                                               const ICON *pSelectorIcon, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                               MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Info(pInfoMenuName),
                   LINE{pMenuName, menuPriority, userLevel, M_SLIDER,
                        s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix,
                                 pSelectorIcon)});
}

// ---- Main-menu tabs.

BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                       MENU_FUNCTION p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel)
{
    // The tab name is the whole route, so the same line name may be used on two tabs and each be
    // addressed separately by U_MENU_bUnregisterMainMenuItem.
    return s_bItem(s_Main(pTabName), LINE{pMenuName, menuPriority, userLevel, M_ACTION, s_Action(p2Function, bConfirm)});
}

// As with the express action list, the arrays are forwarded by pointer. fourCharId travels in the
// record and takes no part in naming the line for removal.
BOOLEAN U_MENU_bRegisterMainActionListMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                           MENU_TEXT_LIST pActionListChoices, const MENU_FUNCTION *pt2Function,
                                           U32 u32numActionItems, MENU_USER_LEVEL userLevel, FOURCHARID fourCharId,
                                           const BOOLEAN *bConfirm)
{
    return s_bItem(s_Main(pTabName),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION_LIST,
                        s_ActionList(pActionListChoices, pt2Function, u32numActionItems, fourCharId, bConfirm,
                                     nullptr)});
}

// Icon form of the main-menu selector. The icons given are those of the choices; the line itself
// gets none, because s_Main is called without one.
BOOLEAN U_MENU_bRegisterMainIconSelectorMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                             FOURCHARID FourCharId, U32 numSelctions,
                                             const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                             MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Main(pTabName),
                   LINE{pMenuName, menuPriority, userLevel, M_SELECTION_BOX,
                        s_Selector(FourCharId, numSelctions, nullptr, pSelectionIcons, pSelectionValues)});
}

// The two control texts and the suffix are forwarded as given, null included. Nothing is
// substituted for a text that is left out.
BOOLEAN U_MENU_bRegisterMainNumEntryMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                         FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                         MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                         MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Main(pTabName),
                   LINE{pMenuName, menuPriority, userLevel, M_NUMERIC_ENTRY,
                        s_NumEntry(FourCharId, pLimits, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// Takes the limits by pointer like the slider, but its record comes from s_Progress, which has
// neither step levels nor a selector icon.
BOOLEAN U_MENU_bRegisterMainProgBarMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                        MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                        MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Main(pTabName),
                   LINE{pMenuName, menuPriority, userLevel, M_PROGRESS_BAR,
                        s_Progress(FourCharId, pLimits, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// Text form of the main-menu selector. pSelectionValues runs parallel to pSelectionList, under the
// same count.
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                         FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                         const U32 *pSelectionValues, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Main(pTabName),
                   LINE{pMenuName, menuPriority, userLevel, M_SELECTION_BOX,
                        s_Selector(FourCharId, numSelctions, pSelectionList, nullptr, pSelectionValues)});
}

// Passes null levels and M_SLIDER together. To give the slider variable steps, use the next call
// and not just a table, as the kind has to change too.
BOOLEAN U_MENU_bRegisterMainSliderMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                       MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Main(pTabName),
                   LINE{pMenuName, menuPriority, userLevel, M_SLIDER,
                        s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// The counterpart with step levels: the table and the kind M_SLIDER_VARIABLE_STEP are passed as a
// pair.
BOOLEAN U_MENU_bRegisterMainVarStepSliderMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                              FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                              const MENU_STEP_LEVELS *pLevels, MENU_TEXT pControlTextLeft,
                                              MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                              MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Main(pTabName),
                   LINE{pMenuName, menuPriority, userLevel, M_SLIDER_VARIABLE_STEP,
                        s_Slider(FourCharId, pLimits, pLevels, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// The only main-menu call with an icon for the line itself. pMenuIcon goes into the route and
// pSubMenuIcons into the record, so the two do not replace each other.
BOOLEAN U_MENU_bRegisterMainSubMenuWithIcon(MENU_TEXT pMenuName, MENU_TEXT pTabName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                            MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                            U32 u32numSubMenus, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Main(pTabName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_SUB_MENU,
                        s_SubMenu(pSumMenuChoices, pSumMenuNames, pSubMenuIcons, u32numSubMenus)});
}

// Same message as the WithIcon form with a null pMenuIcon. The icons of the sub-menu choices can
// still be given.
BOOLEAN U_MENU_bRegisterMainSubMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                    MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                    const ICON *const *pSubMenuIcons, U32 u32numSubMenus,
                                    MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Main(pTabName), LINE{pMenuName, menuPriority, userLevel, M_SUB_MENU,
                                          s_SubMenu(pSumMenuChoices, pSumMenuNames, pSubMenuIcons, u32numSubMenus)});
}

// Adds a function to the sub-menu line through the last argument of s_SubMenu. Passing null for
// p2Function gives the same message as U_MENU_bRegisterMainSubMenu.
BOOLEAN U_MENU_bRegisterMainSubMenuWithAction(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                              MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                              const ICON *const *pSubMenuIcons, U32 u32numSubMenus,
                                              MENU_USER_LEVEL userLevel, MENU_FUNCTION p2Function)
{
    return s_bItem(s_Main(pTabName),
                   LINE{pMenuName, menuPriority, userLevel, M_SUB_MENU,
                        s_SubMenu(pSumMenuChoices, pSumMenuNames, pSubMenuIcons, u32numSubMenus, p2Function)});
}

// ---- Sub-menus.

BOOLEAN U_MENU_bRegisterSubMenuActionMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                          MENU_PRIORITY menuPriority, MENU_FUNCTION p2Function, BOOLEAN bConfirm,
                                          MENU_USER_LEVEL userLevel)
{
    // The line name is the first parameter and the sub-menu name the second.
    // U_MENU_bUnregisterSubMenuItem takes them the other way round, and as both have one type the
    // compiler does not notice a swap.
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION, s_Action(p2Function, bConfirm)});
}

// Hot refers to the control kind M_ACTION_HOT only. The line still belongs to the named sub-menu,
// and no view or split type is involved, unlike the express calls.
BOOLEAN U_MENU_bRegisterHotSubMenuActionMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                             MENU_PRIORITY menuPriority, MENU_FUNCTION p2Function,
                                             BOOLEAN bConfirm, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION_HOT, s_Action(p2Function, bConfirm)});
}

// There is no parameter for confirmation flags; the record gets a null pointer in their place. The
// second null is the selector icon.
BOOLEAN U_MENU_bRegisterSubMenuActionListMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                              MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                              const MENU_FUNCTION *pt2Function, U32 u32numActionItems,
                                              MENU_USER_LEVEL userLevel, FOURCHARID FourCharId)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_ACTION_LIST,
                        s_ActionList(pActionListChoices, pt2Function, u32numActionItems, FourCharId, nullptr,
                                     nullptr)});
}

// Two kinds of icon meet here: pMenuIcon marks the line and goes into the route, pSelectionIcons
// are the choices and go into the record in place of texts.
BOOLEAN U_MENU_bRegisterSubMenuIconSelectorMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                                MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                                U32 numSelctions, const ICON *const *pSelectionIcons,
                                                const U32 *pSelectionValues, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_SELECTION_BOX,
                        s_Selector(FourCharId, numSelctions, nullptr, pSelectionIcons, pSelectionValues)});
}

// Unlike the main-menu form, this one takes an icon for the line; the control's record is built in
// the same way.
BOOLEAN U_MENU_bRegisterSubMenuNumEntryMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                            MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                            MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_NUMERIC_ENTRY,
                        s_NumEntry(FourCharId, pLimits, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// The icon and the sub-menu name form the route. The rest is the same record as for the other
// progress bars, so a change in s_Progress reaches all three families.
BOOLEAN U_MENU_bRegisterSubMenuProgBarMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                           MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                           const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                           MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                           MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_PROGRESS_BAR,
                        s_Progress(FourCharId, pLimits, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// Text form: the null stands where the icon form passes its icon array. numSelctions has to match
// both pSelectionList and pSelectionValues.
BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                            MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                            MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_SELECTION_BOX,
                        s_Selector(FourCharId, numSelctions, pSelectionList, nullptr, pSelectionValues)});
}

// The sub-menu family has only the fixed-step slider, so the levels are null. pMenuIcon is the
// icon of the line, not the slider's selector icon.
BOOLEAN U_MENU_bRegisterSubMenuSliderMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                          MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                          MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                          MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_SLIDER,
                        s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// The two functions are stored and not called during registration. u32Context is forwarded unread,
// so one pair of functions can serve several lines that differ only in this number.
BOOLEAN U_MENU_bRegisterSubMenuCheckListMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                             MENU_PRIORITY menuPriority, U32 u32Context, GET_CHECK_FUNC getCheck,
                                             SET_CHECK_FUNC setCheck, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon), LINE{pMenuName, menuPriority, userLevel, M_CHECK_LIST,
                                                        s_CheckList(u32Context, getCheck, setCheck)});
}

// Uses the same record as the check list; only the kind M_CHECK_BOX differs. A function written
// for one can therefore be given to the other.
BOOLEAN U_MENU_bRegisterSubMenuCheckBoxMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, U32 u32Context, GET_CHECK_FUNC getCheck,
                                            SET_CHECK_FUNC setCheck, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon), LINE{pMenuName, menuPriority, userLevel, M_CHECK_BOX,
                                                        s_CheckList(u32Context, getCheck, setCheck)});
}

// Takes no icon, so the route's icon is null. Unlike the check box, it passes an id and no get and
// set functions.
BOOLEAN U_MENU_bRegisterSubMenuCheckMarkMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                             MENU_USER_LEVEL userLevel)
{
    CONTROL_PARAMETERS p;
    p.checkMark = M_CHECK_MARK_PARAMETERS{FourCharId, nullptr};
    // The record is built in place because no other call uses this kind; the kind and the
    // checkMark member filled above have to stay together.
    return s_bItem(s_Sub(pSubMenuName, nullptr), LINE{pMenuName, menuPriority, userLevel, M_CHECK_MARK, p});
}

// A sub-menu line inside a sub-menu. pSubMenuName is the menu that holds the line, whereas
// pSumMenuNames lists the menus it leads to.
BOOLEAN U_MENU_bRegisterSubMenuSubMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                       MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                       MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                       U32 u32numSubMenus, MENU_USER_LEVEL userLevel)
{
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon),
                   LINE{pMenuName, menuPriority, userLevel, M_SUB_MENU,
                        s_SubMenu(pSumMenuChoices, pSumMenuNames, pSubMenuIcons, u32numSubMenus)});
}

// One line with two sides, each with a text, a press function and a release function. The priority
// comes after the functions here, while the other sub-menu calls take it directly after the icon.
BOOLEAN U_MENU_bRegisterSubMenuLeftRightActionMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName,
                                                   const ICON *pMenuIcon, MENU_TEXT pLeftOption,
                                                   MENU_FUNCTION pLeftPressFunction,
                                                   MENU_FUNCTION pLeftReleaseFunction, MENU_TEXT pRightOption,
                                                   MENU_FUNCTION pRightPressFunction,
                                                   MENU_FUNCTION pRightReleaseFunction, MENU_PRIORITY menuPriority,
                                                   MENU_USER_LEVEL userLevel)
{
    CONTROL_PARAMETERS p;
    // Each side is initialised by position: text, flag, press, release. The two functions have the
    // same type, so swapping them would compile and start the action on release.
    p.leftRightAction.left = CONTINUOUS_ACTION{pLeftOption, TRUE, pLeftPressFunction, pLeftReleaseFunction};
    p.leftRightAction.right = CONTINUOUS_ACTION{pRightOption, TRUE, pRightPressFunction, pRightReleaseFunction};
    return s_bItem(s_Sub(pSubMenuName, pMenuIcon), LINE{pMenuName, menuPriority, userLevel, M_LEFT_RIGHT_ACTION, p});
}

// Registers the sub-menu itself with a message type of its own, not a line. The name given here is
// the one later passed as pSubMenuName to add lines, and listed in pSumMenuNames to lead to it.
BOOLEAN U_MENU_bRegisterSubMenu(MENU_TEXT pSubMenuName, MENU_PRIORITY priority, const ICON *pMenuIcon,
                                MENU_USER_LEVEL userLevel)
{
    return s_bPost<MSG_ADD_SUB_MENU>(CMD_ID_REGISTER_SUB_MENU, [&](MSG_ADD_SUB_MENU &m) {
        m.pSubMenuName = pSubMenuName;
        m.priority = priority;
        m.pMenuIcon = pMenuIcon;
        m.menuUserLevel = userLevel;
    });
}

// ---- Tabs, express menus, information menus.

BOOLEAN U_MENU_bRegisterTab(MENU_TEXT pTabName, TAB_PRIORITY priority, const ICON *pTabIcon,
                            MENU_USER_LEVEL userLevel)
{
    // Tabs are ordered by TAB_PRIORITY, a type apart from the MENU_PRIORITY of lines. pTabName is
    // the same name that the main-menu calls put into their route.
    return s_bPost<MSG_ADD_MENU_TAB>(CMD_ID_REGISTER_MENU_TAB, [&](MSG_ADD_MENU_TAB &m) {
        m.pTabName = pTabName;
        m.priority = priority;
        m.pTabIcon = pTabIcon;
        m.menuUserLevel = userLevel;
    });
}

// Registers the menu that the express lines belong to. It has no name: the pair of view and split
// type identifies it, so the lines have to be registered with the same pair.
BOOLEAN U_MENU_bRegisterExpressMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    return s_bPost<MSG_ADD_HOT_MENU>(CMD_ID_REGISTER_HOT_MENU, [&](MSG_ADD_HOT_MENU &m) {
        m.view = view;
        m.type = splitType;
    });
}

BOOLEAN U_MENU_bRegisterInfoMenu(MENU_TEXT pMenuTitle)
{
    // pMenuTitle serves as both title and key: it is sent as pInfoMenuName, the member by which
    // lines are routed and the menu is opened.
    return s_bPost<MSG_ADD_INFO_MENU>(CMD_ID_REGISTER_INFO_MENU,
                                      [&](MSG_ADD_INFO_MENU &m) { m.pInfoMenuName = pMenuTitle; });
}

// ---- Removals.

BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType)
{
    // An express line is named by three things together, so view and split type must be those of
    // the registration. The same line name under another view is a different line.
    return s_bRemove(s_Removal(CMD_ID_UNREGISTER_MENU_ITEM, pMenuName, nullptr, view, splitType, nullptr));
}

BOOLEAN U_MENU_bUnregisterQuickMenuItem(MENU_TEXT pMenuName)
{
    return s_bRemove(s_Removal(CMD_ID_UNREGISTER_MENU_ITEM, pMenuName, nullptr, USED_BY_ALL, SPLIT_FULL_WINDOW,
                               nullptr));
}

// Needs the tab as well as the line name. The order is line first and tab second, as in the
// main-menu registrations.
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT pMenuName, MENU_TEXT pTabName)
{
    return s_bRemove(s_Removal(CMD_ID_UNREGISTER_MENU_ITEM, pMenuName, pTabName, USED_BY_ALL, SPLIT_FULL_WINDOW,
                               nullptr));
}

// The sub-menu comes first here and the line second, the reverse of the registration calls.
// s_Removal takes the line first, hence the crossed arguments below.
BOOLEAN U_MENU_bUnregisterSubMenuItem(MENU_TEXT pSubMenuName, MENU_TEXT pSubMenuItemName)
{
    return s_bRemove(s_Removal(CMD_ID_UNREGISTER_MENU_ITEM, pSubMenuItemName, nullptr, USED_BY_ALL,
                               SPLIT_FULL_WINDOW, pSubMenuName));
}

// Same removal as U_MENU_bUnregisterSubMenuItem, but sent with L_MBOX_SendWait on the caller's
// semaphore, so the calling thread may block. Semaphore 0 falls back to posting without a wait.
BOOLEAN U_MENU_bUnregisterSubMenuItemWait(MENU_TEXT pSubMenuName, MENU_TEXT pSubMenuItemName, SEMA semaphore)
{
    return s_bRemove(s_Removal(CMD_ID_UNREGISTER_MENU_ITEM, pSubMenuItemName, nullptr, USED_BY_ALL,
                               SPLIT_FULL_WINDOW, pSubMenuName),
                     semaphore);
}

// Removes the tab by name with its own message type, so it does not go through s_bRemove and has
// no waiting form.
BOOLEAN U_MENU_bUnregisterTab(MENU_TEXT pTabName)
{
    return s_bPost<MSG_REMOVE_TAB>(CMD_ID_UNREGISTER_MENU_TAB, [&](MSG_REMOVE_TAB &m) { m.pTabName = pTabName; });
}

// ---- Opening, closing and hiding.

BOOLEAN U_MENU_ActivateInfoMenu(MENU_TEXT pInfoMenuName, const MENU_TEXT *pActiveMenus, U8 u8numActiveMenus,
                                BOOLEAN bDisplayAltName, const char *pStrAltName)
{
    // pActiveMenus is sent as a pointer with a count of at most 255, the range of a U8. The array
    // has to stay valid after the call; the alternative name does not, because its text is copied
    // into the message.
    return s_bPost<MSG_ACTIVATE_INFO_MENU>(CMD_ID_ACTIVATE_INFO_MENU, [&](MSG_ACTIVATE_INFO_MENU &m) {
        m.pInfoMenuName = pInfoMenuName;
        m.pActiveMenus = pActiveMenus;
        m.u8numActiveMenus = u8numActiveMenus;
        // Without an alternative name the flag is forced to FALSE, whatever the caller asked for.
        // Otherwise the receiver would be told to show a buffer that s_vCopyAltName has not
        // filled.
        m.bDisplayAltName = pStrAltName != nullptr ? bDisplayAltName : FALSE;
        s_vCopyAltName(m.aStrAltName, pStrAltName);
    });
}

// Returns nothing, so a caller cannot learn that the menu task's mailbox was not found. In that
// case the request is simply dropped.
void U_MENU_vClearMenus(void)
{
    s_bBare(CMD_ID_CLEAR_MENU);
}

// Sends a command without content; U_MENU_vRestoreMenus sends its counterpart. No count or state
// of hiding is kept on this side, so nested hides are not tracked here.
void U_MENU_vHideMenus(void)
{
    s_bBare(CMD_ID_HIDE_MENU);
}

// Sends the restore command even if no hide was sent before, because this side does not remember
// it. A failed lookup goes unnoticed, as in U_MENU_vHideMenus.
void U_MENU_vRestoreMenus(void)
{
    s_bBare(CMD_ID_RESTORE_MENU);
}

// Takes the view as a plain U32, where the registrations use LAYER_ID, and names no split type.
// The result of the post is dropped.
void U_MENU_vActivateSpecifiedHotMenu(U32 u32View)
{
    s_bPost<MSG_ACTIVATE_HOT_MENU>(CMD_ID_ACTIVATE_HOT_MENU, [&](MSG_ACTIVATE_HOT_MENU &m) { m.u32view = u32View; });
}

// ---- Floating menus.

BOOLEAN U_MENU_bRegisterFloatingMenu(MENU_TEXT pMenuTitle, MENU_FUNCTION fnCbOnGoTo, MENU_FUNCTION fnCbOnExit,
                                     BOOLEAN bDisplayAltName, const char *pStrAltName)
{
    // The two functions belong to the menu as a whole and not to a line; they are stored in the
    // message and not called here. Lines are added separately under the same name as pMenuTitle.
    return s_bPost<MSG_ADD_FLOATING_MENU>(CMD_ID_REGISTER_FLOATING_MENU, [&](MSG_ADD_FLOATING_MENU &m) {
        m.pFloatingMenuName = pMenuTitle;
        m.GoToKeyHandler = fnCbOnGoTo;
        m.ExitKeyHandler = fnCbOnExit;
        // Same rule as in U_MENU_ActivateInfoMenu: the flag counts only when a name is given. For
        // example, TRUE with a null pStrAltName is sent as FALSE.
        m.bDisplayAltName = pStrAltName != nullptr ? bDisplayAltName : FALSE;
        s_vCopyAltName(m.aStrAltName, pStrAltName);
    });
}

// Names the whole menu. To take away a single line use U_MENU_bUnregisterFloatingMenuItem, which
// has another command and message type.
BOOLEAN U_MENU_bUnregisterFloatingMenu(MENU_TEXT pFloatingMenuName)
{
    return s_bPost<MSG_REMOVE_FLOATING_MENU>(CMD_ID_UNREGISTER_FLOATING_MENU, [&](MSG_REMOVE_FLOATING_MENU &m) {
        m.pFloatingMenuName = pFloatingMenuName;
    });
}

// The floating menu's name travels in the pTabName member, matching s_Floating. The separate
// command keeps it from being taken for a main-menu tab of the same name.
BOOLEAN U_MENU_bUnregisterFloatingMenuItem(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName)
{
    return s_bRemove(s_Removal(CMD_ID_UNREGISTER_FLOATING_MENU_ITEM, pFloatingMenuItemName, pFloatingMenuName,
                               USED_BY_ALL, SPLIT_FULL_WINDOW, nullptr));
}

// The menu's name comes first and the line's second, as in the removal above. The explicit command
// is required, because the route looks just like that of a main-menu tab.
BOOLEAN U_MENU_bRegisterFloatingSelectorMenu(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                             const ICON *pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                             FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                             const U32 *pSelectionValues, MENU_USER_LEVEL userLevel)
{
    return s_bItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_Floating(pFloatingMenuName, pFloatingMenuIcon),
                   LINE{pFloatingMenuItemName, menuPriority, userLevel, M_SELECTION_BOX,
                        s_Selector(FourCharId, numSelctions, pSelectionList, nullptr, pSelectionValues)});
}

// Icon form: the choices are pSelectionIcons and the text list is null. pFloatingMenuIcon is the
// icon of the line and goes into the route.
BOOLEAN U_MENU_bRegisterFloatingIconSelectorMenu(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                                 const ICON *pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                                 FOURCHARID FourCharId, U32 numSelctions,
                                                 const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                                 MENU_USER_LEVEL userLevel)
{
    return s_bItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_Floating(pFloatingMenuName, pFloatingMenuIcon),
                   LINE{pFloatingMenuItemName, menuPriority, userLevel, M_SELECTION_BOX,
                        s_Selector(FourCharId, numSelctions, nullptr, pSelectionIcons, pSelectionValues)});
}

// Despite its name, pFloatingMenuIcon is sent as the selector icon of the action and the route's
// icon is null. In the two selector calls above a parameter of the same name goes into the route.
BOOLEAN U_MENU_bRegisterFloatingActionMenu(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                           const ICON *pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                           MENU_FUNCTION p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel)
{
    return s_bItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_Floating(pFloatingMenuName, nullptr),
                   LINE{pFloatingMenuItemName, menuPriority, userLevel, M_ACTION,
                        s_Action(p2Function, bConfirm, pFloatingMenuIcon)});
}

// Here too the icon goes into the record and the route has none. This is the one call that passes
// TRUE for bIsActive; the action lists of the other families are sent with FALSE.
BOOLEAN U_MENU_bRegisterFloatingActionListMenu(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                               const ICON *pSelectorIcon, MENU_PRIORITY menuPriority,
                                               MENU_TEXT_LIST pActionListChoices, const MENU_FUNCTION *pt2Function,
                                               U32 u32numActionItems, MENU_USER_LEVEL userLevel,
                                               FOURCHARID fourCharId, const BOOLEAN *bConfirm)
{
    return s_bItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_Floating(pFloatingMenuName, nullptr),
                   LINE{pFloatingMenuItemName, menuPriority, userLevel, M_ACTION_LIST,
                        s_ActionList(pActionListChoices, pt2Function, u32numActionItems, fourCharId, bConfirm,
                                     pSelectorIcon, TRUE)});
}

// An action with two icons, which end up in different places: the ordinary one in the route and
// the active one in the actionExt record.
BOOLEAN U_MENU_bRegisterFloatingMenuActionExtItem(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                                  const ICON *pFloatingMenuItemIcon,
                                                  const ICON *pFloatingMenuItemActiveIcon, BOOLEAN bDispIconAlways,
                                                  BOOLEAN bDispIconOnly, MENU_PRIORITY menuItemPriority,
                                                  MENU_FUNCTION p2Function, BOOLEAN bConfirm,
                                                  MENU_USER_LEVEL userLevel)
{
    CONTROL_PARAMETERS p;
    // Initialised by position. bConfirm, bDispIconAlways and bDispIconOnly stand side by side with
    // one type, so an exchange of two of them would not be caught by the compiler.
    p.actionExt = M_ACTION_EXT_PARAMETERS{p2Function, bConfirm, bDispIconAlways, bDispIconOnly,
                                          pFloatingMenuItemActiveIcon};
    return s_bItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_Floating(pFloatingMenuName, pFloatingMenuItemIcon),
                   LINE{pFloatingMenuItemName, menuItemPriority, userLevel, M_ACTION_EXT, p});
}

// Opens the menu by the name it was registered under. TRUE means that the request was posted; the
// call does not wait to see whether a menu of that name exists.
BOOLEAN U_MENU_ActivateFloatingMenu(MENU_TEXT pFloatingMenuName)
{
    return s_bPost<MSG_ACTIVATE_FLOATING_MENU>(CMD_ID_ACTIVATE_FLOATING_MENU, [&](MSG_ACTIVATE_FLOATING_MENU &m) {
        m.pFloatingMenuName = pFloatingMenuName;
    });
}

// The icon goes into the route as the icon of the line, unlike in the floating action calls. The
// slider's own selector icon keeps its default of null.
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItem(MENU_TEXT pFloatingMenuName, MENU_TEXT pSliderName,
                                               const ICON *pFloatingMenuItemIcon, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                               MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel)
{
    return s_bItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_Floating(pFloatingMenuName, pFloatingMenuItemIcon),
                   LINE{pSliderName, menuPriority, userLevel, M_SLIDER,
                        s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix)});
}

// Takes both icons next to each other with the same type: the first goes into the route, the
// second into the slider's record. With a null pSelectorIcon the message equals that of the call
// above.
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItemWithIcon(MENU_TEXT pFloatingMenuName, MENU_TEXT pSliderName,
                                                       const ICON *pFloatingMenuItemIcon, const ICON *pSelectorIcon,
                                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                                       const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                                       MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                                       MENU_USER_LEVEL userLevel)
{
    return s_bItem(CMD_ID_REGISTER_FLOATING_MENU_ITEM, s_Floating(pFloatingMenuName, pFloatingMenuItemIcon),
                   LINE{pSliderName, menuPriority, userLevel, M_SLIDER,
                        s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix,
                                 pSelectorIcon)});
}

// ---- The single-centred menu.

namespace {

// Common path of the single-centred registrations. They bypass s_bItem because their message type
// has two extra flags, for display and for looping through the values, and because menu and line
// are created under one name.
BOOLEAN s_bSingleCentered(MENU_TEXT pMenuName, const ICON *pIcon, MENU_CONTROL eControl,
                          const CONTROL_PARAMETERS &params, BOOLEAN bDisplayMenu, BOOLEAN bLoopValues)
{
    return s_bPost<MSG_ADD_SINGLE_CENTERED_MENU_ITEM>(
        CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM, [&](MSG_ADD_SINGLE_CENTERED_MENU_ITEM &m) {
            // The one name is used twice, as the menu and as its only line. The removal and the
            // activation below therefore need just this name.
            m.pTabName = pMenuName;
            m.view = USED_BY_ALL;
            m.splitType = SPLIT_FULL_WINDOW;
            m.pMenuIcon = pIcon;
            m.descriptor.pMenuName = pMenuName;
            // Priority and user level are fixed, as the callers offer no parameter for them; with
            // a single line there is nothing to order it against.
            m.descriptor.menuPriority = MENU_PRIORITY_0;
            m.descriptor.menuUserLevel = M_BASIC;
            m.descriptor.control = eControl;
            m.descriptor.parameters = params;
            m.bDisplayMenu = bDisplayMenu;
            m.bLoopSelection = bLoopValues;
        });
}

} // namespace

// One name is enough, because menu and line share it. The message has its own type, so no view or
// tab is involved.
BOOLEAN U_MENU_bUnregisterSingleCenteredMenu(MENU_TEXT pSingleCenteredMenuName)
{
    return s_bPost<MSG_REMOVE_SINGLE_CENTERED_MENU>(
        CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU,
        [&](MSG_REMOVE_SINGLE_CENTERED_MENU &m) { m.pSingleCenteredMenuName = pSingleCenteredMenuName; });
}

// Display and looping flags are sent again with each activation, in addition to those given at
// registration. The result is dropped, so a request made before the menu task can be found is lost
// without notice.
void U_MENU_vActivateSingleCenteredMenu(MENU_TEXT pMenuName, LAYER_ID eCurrentView, BOOLEAN bDisplayMenu,
                                        BOOLEAN bLoopValues, MENU_TEXT pMenuLocation)
{
    s_bPost<MSG_ACTIVATE_SINGLE_CENTERED_MENU>(CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU,
                                               [&](MSG_ACTIVATE_SINGLE_CENTERED_MENU &m) {
                                                   m.pSingleCenteredMenuName = pMenuName;
                                                   m.eCurrentView = eCurrentView;
                                                   m.bDisplayMenu = bDisplayMenu;
                                                   m.bLoopSelection = bLoopValues;
                                                   m.pMenuLocation = pMenuLocation;
                                               });
}

// Text choices only and no icon, neither for the menu nor for the choices. bLoopValues is
// forwarded as bLoopSelection.
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSelectorMenu(MENU_TEXT pMenuName, FOURCHARID FourCharId,
                                                       U32 u32numSelections, MENU_TEXT_LIST pSelectionList,
                                                       const U32 *pSelectionValues, BOOLEAN bDisplayMenu,
                                                       BOOLEAN bLoopValues)
{
    return s_bSingleCentered(pMenuName, nullptr, M_SELECTION_BOX,
                             s_Selector(FourCharId, u32numSelections, pSelectionList, nullptr, pSelectionValues),
                             bDisplayMenu, bLoopValues);
}

// The only single-centred registration that takes an icon, and the only one with step levels. The
// kind and the table again have to be passed together.
BOOLEAN U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(MENU_TEXT pMenuName, const ICON *pIcon,
                                                            FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                                            const MENU_STEP_LEVELS *pLevels,
                                                            MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                                            MENU_TEXT pValueSuffix, BOOLEAN bDisplayMenu,
                                                            BOOLEAN bLoopValues)
{
    return s_bSingleCentered(pMenuName, pIcon, M_SLIDER_VARIABLE_STEP,
                             s_Slider(FourCharId, pLimits, pLevels, pControlTextLeft, pControlTextRight, pValueSuffix),
                             bDisplayMenu, bLoopValues);
}

// Fixed-step form: null for the icon and null for the levels. The limits stay the caller's and
// must remain valid after the call returns.
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSliderMenu(MENU_TEXT pMenuName, FOURCHARID FourCharId,
                                                     const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                                     MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                                     BOOLEAN bDisplayMenu, BOOLEAN bLoopValues)
{
    return s_bSingleCentered(pMenuName, nullptr, M_SLIDER,
                             s_Slider(FourCharId, pLimits, nullptr, pControlTextLeft, pControlTextRight, pValueSuffix),
                             bDisplayMenu, bLoopValues);
}
