// The program's lock order, written once.
//
// A thread that holds a lock of some level may only take locks of a higher
// level; locks of one level are never held together unless the entry says in
// which order. Every mutex of the program has its place here, and the file
// that declares it names the level beside the declaration
// ("lock level LOCK_...").
//
// The kernel's owned mutexes (RES_..., taken with L_MUTEX_Lock) come first:
// the value database lock RES_DATABASE is the innermost of them, so any task
// may read or write values while it holds its own resource. A resource is
// owned by a thread: every thread that is no task is an owner of its own.
#pragma once

enum LOCK_LEVEL {
    // The accessory list (src/sensors/t_acc.cpp, a recursive module mutex):
    // the accessory task holds it while it rebuilds the list (memory blocks
    // and database calls inside), the view task while the inventory view
    // refreshes the states and draws the rows (database calls and
    // RES_TRUETYPE_FONT inside).
    LOCK_ACCESSORY_LIST = 8,
    // Task-level resources (RES_... other than RES_DATABASE): a task holds at
    // most one of them, except where the owning module documents a pair.
    // Pairs: RES_MENU (menu task, menu layers) before RES_MESSAGEBOX_CONF
    // (the language-mode question is set up while a menu message is
    // handled) and before RES_NAV_DATA (menu lines copy navigation names).
    // Navigation: RES_NAV_EDIT (the navigation edit dialogs and the waypoint
    // window's state; recursive: the dialogs' answers retake it), then
    // RES_NAV_DATA (every navigation table;
    // the menu, view, message-box, remote, NMEA and PC-link threads take it
    // around a whole change or read, set flag, add and clear flag of a mark
    // included), then RES_STATIC_TRACK (the one saved-track buffer) or
    // RES_AIS_DATA. The item-file writes happen inside RES_NAV_DATA; inside
    // RES_STATIC_TRACK only file reads and database calls are made.
    // RES_NAV_CONF (src/navtask/t_nav_conf.cpp, the navigation confirmation
    // queue) comes before every navigation lock: it is held around each
    // queue change, the answers the queue runs (which may take those locks)
    // and the draw of its box (RES_TRUETYPE_FONT inside).
    // RES_VIEW_LIST (the view task's layer list): held while the list is
    // changed or read by another thread; inside it only database calls and
    // mailbox sends are made (menu and view client calls), never a draw.
    // The sonar pictures (src/sonarview/t_n_history.h): RES_TSU (the sample
    // store) before RES_S_INFO (the windows, recursive); inside RES_S_INFO
    // only RES_PINGLIST (the ping list) and RES_HISTORY (the picture rings),
    // never both at once, the flasher's key lock (LOCK_SONAR_FLASHER_KEYS)
    // and the cursor lock (LOCK_SONAR_CURSOR).
    // The window set-up clears and resizes the rings holding RES_HISTORY
    // inside RES_S_INFO, because the column intake writes them under
    // RES_HISTORY alone. RES_TSU and RES_HISTORY are never held
    // together: a rebuild takes each for its own step.
    // The return accumulators (src/sonar/t_n_process.h): one beam's mutex
    // (RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R,
    // RES_ACC_SHORT_TRANMIT; never two at once) may be taken inside RES_TSU
    // (the column hand-out fills a store column), and RES_FISHID (the fish
    // lists and histories) inside an accumulator mutex or inside RES_TSU;
    // inside RES_FISHID only the database and, while the view task draws
    // the fish, the text calls' RES_TRUETYPE_FONT are taken.
    // RES_XMODEM (u_xmodem): held by the caller for a whole transfer; inside
    // it only the port queues and the log are used. RES_AIS_DATA is taken by
    // the NMEA task around the AIS decoder and the collision pass, with only
    // database calls inside.
    // The column intake (t_n_history_intake.cpp, on the process task's
    // thread): RES_TSU, then inside it one beam accumulator mutex (RES_ACC_...,
    // taken by the process task's hand-out), both released before the column
    // goes into a ring under RES_HISTORY; RES_S_INFO only on its own, for the
    // window snapshot before a column and the range update after the columns.
    // The sonar renderers take RES_S_INFO only to copy the windows, with
    // RES_HISTORY inside it for the copy alone (the rings' next columns), and
    // never hold it with the store or an accumulator.
    // The side-looking renderer holds a ring's RES_HISTORY (alone) for the
    // whole copy of that picture, so the intake never writes under it.
    // RES_ALARMLIST (src/sensors/t_alarm.cpp, the held alarms): the alarm
    // task holds it around every change, with only database calls, mailbox
    // sends, its timer and the senders' cancel and choice callbacks (which
    // change their own atomics only) inside; the view task holds it while it
    // draws the alarm box, so RES_TRUETYPE_FONT may be taken inside it.
    // RES_INLINETEST (src/serial/t_inlinetest.cpp): the production-test
    // task holds it around its test state and texts and around each answer
    // line it writes to port 2's queue; the view task holds it for the whole
    // draw of the test layer (fonts, RES_TRUETYPE_FONT, may be taken inside)
    // and writes the keypad prompt inside it, so no line is split. When the
    // test connection is made that task takes RES_FS_FOP, RES_NAND_HDWR,
    // RES_MMC_HDWR, RES_CHART_IMAGES, then RES_DATABASE, in this order, only
    // to end the chart task, and lets them go in reverse order.
    // RES_BT_REMOTE (src/remote/t_btremote_keys.cpp, the remote's
    // confirmation box): the remote task holds it while it removes the box
    // (menu and view client calls, a timer, database calls inside); the view
    // task while it draws the box, reading the value text through the menu
    // task's selection call, so RES_MENU may be taken inside it, then
    // RES_TRUETYPE_FONT.
    // RES_MESSAGEBOX_CONF (the message-box queues) is a task-level resource, held
    // by the message-box task while an answer runs; answers may take the
    // navigation locks inside it, so it comes before RES_NAV_EDIT,
    // RES_NAV_DATA and RES_AIS_DATA. Threads that may hold those call the
    // box set-up and removal calls, which therefore never wait for it (they
    // only try it once, see t_messagebox.cpp). The view task's box layers
    // wait for it at most 100 ms.
    LOCK_RES_TASK = 10,
    // The transducer switch (s_transducer): a recursive module mutex held
    // around a whole switch, which the history and the ping task both run;
    // the ping task may hold RES_SONAR_SHARE when it takes it. Inside it only
    // the database and message sends are used.
    LOCK_SONAR_TRANSDUCER = 12,
    // The sonar's per-transducer menu state (the registered flags and the
    // transducer list the menu task reads); taken inside a switch or alone
    // by the history task's direct calls. Inside it only the database and
    // message sends are used.
    LOCK_SONAR_TRANSDUCER_MENUS = 13,
    // The alarm timer's countdown state (src/sensors/t_alarm_timer.cpp): one
    // module mutex taken by the menu task (its actions, perhaps inside
    // RES_MENU), the alarm task (keys, reset), the information task (the
    // once-a-second check) and the view task (the hold-to-change step; the
    // drawing itself works on a copy, outside it). Inside it only database
    // calls, mailbox sends and semaphore signals are made.
    LOCK_ALARM_COUNTDOWN = 17,
    // The data-box requests of the sensor tasks (src/sensors/u_info.cpp): held
    // around a whole request, the record and the placement in a free box, so
    // that two sensors never take one box; inside it only database calls.
    LOCK_INFO_BOX_REQUESTS = 18,
    // The talk on port 2 (src/serial/u_uart.cpp): a production test or PC
    // link writes its state under it before its first answer, and the NMEA
    // task reads the state and queues its poll of the port, or changes an
    // external port's rate, under it. Inside it only database calls, the
    // port's queues and a message to the serial-port task.
    LOCK_UART_TALK = 19,
    // RES_DATABASE: the value database.
    LOCK_RES_DATABASE = 20,
    // Mailboxes: a mailbox's mutex, then (inside it) the bound semaphore.
    LOCK_MBOX = 30,
    // Queues: a queue's mutex, then its bound semaphores.
    LOCK_QUEUE = 32,
    // Memory partitions: the slot table (creation), then one partition mutex.
    LOCK_MEM_SLOTS = 38,
    LOCK_MEM_PARTITION = 40,
    // Timers: a slot's mutex is held while its expiry signals the semaphore;
    // the allocation mutex is never held with a slot mutex.
    LOCK_TIMER = 45,
    // Semaphores: the listed semaphores' mutexes in ascending number.
    LOCK_SEMA = 50,
    // A task's wake record (taken inside a semaphore mutex by a signaller).
    LOCK_TASK_WAKE = 60,
    // The page driver: the show lock, then the page table; a show reaches the
    // frame-buffer device (the host stand-ins below) while it holds them.
    LOCK_LCD_SHOW = 64,
    LOCK_LCD_TABLE = 66,
    // The host stand-ins: the device table, then one device's own lock.
    LOCK_HOST_TABLE = 70,
    LOCK_HOST_DEVICE = 72,
    // The control channel's picture maker: its requests and last picture
    // (never held while a picture is taken); its value reader: its requests
    // and answers (never held while a value is read).
    LOCK_HOST_CONTROL = 74,
    // The sonar pictures' grey-scale tables (g_tHistGreyLock,
    // src/sonarview/t_n_history_state.h): held around one table's rebuild
    // (history task, perhaps inside RES_S_INFO) and around the colouring of
    // one column (intake, rebuilds, strips); nothing is taken inside.
    LOCK_SONAR_GREY = 85,
    // The power-key menu's state (t_display.cpp) and the message boxes'
    // pending requests (t_messagebox.cpp): held only to read or write their
    // fields, nothing is taken inside them.
    LOCK_POWER_KEY_MENU = 86,
    LOCK_MSGBOX_PENDING = 87,
    // The circular flasher's key state (g_tHistFlasherLock,
    // src/sonarview/t_n_history_state.h): the history task's keys and
    // settings (perhaps inside RES_S_INFO) and the flasher renderer hold it
    // only to read or write its fields and to step a held cursor key.
    LOCK_SONAR_FLASHER_KEYS = 88,
    // The sonar cursor's window, cross-hair and side pane (g_tHistCursorLock,
    // src/sonarview/t_n_history_state.h): the renderers, the history task's
    // cursor keys and cursor updates hold it only to copy its fields in or
    // out, perhaps inside RES_TSU or RES_S_INFO; nothing is taken inside.
    LOCK_SONAR_CURSOR = 89,
    // Leaf locks, nothing taken inside: a task's start hand-shake, the
    // file-system sync thread's start, the date setting.
    LOCK_LEAF = 90,
};
