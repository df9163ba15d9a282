#pragma once
// What notes-cli's account and sync verbs share: the password of an account, and the reason of
// a failed sync in words.

#include <QString>

#include "notes/sync/SyncError.h"
#include "notes/sync/state/SyncState.h"

namespace notes::cli {

// The account's password: the secret store's, else one line of standard input or the terminal.
bool AccountPassword(const sync::Account& account, QString& password);

// The reason of a failed sync in the interface language ("wrong user name or password", ...).
QString SyncErrorText(const sync::SyncError& error);

}  // namespace notes::cli
