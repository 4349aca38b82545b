import morvi
words = morvi.encode("C0FFEE")                    # hex, with a checksum
print(words, "->", morvi.decode(words))
try: morvi.decode("catch royal zone stpe")
except morvi.MorviError as e: print(e.status, e.position, e.suggestions.lines[0].line)
