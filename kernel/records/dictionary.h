#pragma once

// Dictionary types 201 and 202 keep their entries as objects of the object
// tree; their edits travel under other message codes than every other
// dictionary's.
bool isDictStoreObjects(int iddict);
