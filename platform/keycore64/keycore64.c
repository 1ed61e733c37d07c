/* The touch-memory key reader, played by a control file.
 *
 * The file named by OPDESK_KEYREADER_FILE is read at every call:
 *   missing or empty     the reader answers, no key lies on it;
 *   "offline"            the reader does not answer (the call returns 1);
 *   16 hexadecimal digits the 8-byte ROM of a key lying on the reader, in ROM
 *                        order: family, serial (least significant byte
 *                        first), CRC.
 * Anything else counts as a reader that does not answer. The call never
 * blocks beyond reading that small file. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

enum { RomSize = 8, BufferSize = 9, NoAnswer = 1 };

static int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = tolower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/* The file's first line without surrounding white space, at most size - 1
 * characters; an empty text when the file is missing. */
static void readControl(char* text, size_t size)
{
    text[0] = '\0';
    const char* path = getenv("OPDESK_KEYREADER_FILE");
    if (!path || !*path)
        return;
    FILE* file = fopen(path, "r");
    if (!file)
        return;
    if (!fgets(text, (int)size, file))
        text[0] = '\0';
    fclose(file);
    size_t begin = 0;
    while (text[begin] && isspace((unsigned char)text[begin]))
        ++begin;
    size_t end = strlen(text);
    while (end > begin && isspace((unsigned char)text[end - 1]))
        --end;
    memmove(text, text + begin, end - begin);
    text[end - begin] = '\0';
}

EXPORT int ReadKey(unsigned char* buffer)
{
    char text[64];
    readControl(text, sizeof text);
    if (!buffer)
        return NoAnswer;
    if (text[0] == '\0') {
        memset(buffer, 0, BufferSize);
        return 0;
    }
    if (strcmp(text, "offline") == 0 || strlen(text) != 2 * RomSize)
        return NoAnswer;
    unsigned char rom[RomSize];
    for (int i = 0; i < RomSize; ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return NoAnswer;
        rom[i] = (unsigned char)(high << 4 | low);
    }
    memcpy(buffer, rom, RomSize);
    buffer[RomSize] = 1; /* a key lies on the reader */
    return 0;
}
