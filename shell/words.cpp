#include "shell/words.h"

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

char* take_word(char** p) {
    char* q = *p;
    while (is_blank(*q)) ++q;
    if (*q == '\0') return nullptr;
    char* word = q;
    while (*q != '\0' && !is_blank(*q)) ++q;
    if (*q != '\0') *q++ = '\0';
    while (is_blank(*q)) ++q;
    *p = q;
    return word;
}
