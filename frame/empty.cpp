// Keeps the agent library non-empty while folders are still being filled.
