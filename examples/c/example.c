/* Encodes a hex string to words and back through the installed library.
   Build: cc example.c $(pkg-config --cflags --libs morvi) -o example */
#include <morvi/morvi.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    const char* hex = argc > 1 ? argv[1] : "1F";
    char words[256];
    size_t size = 0;
    morvi_error error;
    if (morvi_encode(NULL, MORVI_FORMAT_HEX, hex, strlen(hex), MORVI_FLAG_CHECKSUM, words,
                     sizeof words, &size, &error) != MORVI_OK) {
        fprintf(stderr, "%s at byte %zu (%s)\n", error.message, error.offset,
                morvi_status_name(error.status));
        return 1;
    }
    void* back = NULL;
    if (morvi_decode_alloc(NULL, MORVI_FORMAT_HEX, words, size, MORVI_FLAG_CHECKSUM, &back, &size,
                           &error) != MORVI_OK) {
        fprintf(stderr, "%s\n", error.message);
        return 1;
    }
    printf("%s -> %s -> %s (morvi %s)\n", hex, words, (char*)back, morvi_version_string());
    morvi_free(back);
    return 0;
}
