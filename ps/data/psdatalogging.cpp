/*
 * Defines the qz.psdata logging category; its debug messages stay off unless logging rules enable
 * them.
 */
#include "psdatalogging.h"

Q_LOGGING_CATEGORY(lcPsData, "qz.psdata", QtInfoMsg)
