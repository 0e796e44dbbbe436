// Stand-ins until the real modules land: what the navigation store calls in
// the navigation data screens. Every body is weak and minimal: it
// keeps only what the store's callers rely on.
#include <cstdio>

#include "h_database.h"
#include "item_priority.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "t_nav_twr_store.h"

using namespace nav_store;



