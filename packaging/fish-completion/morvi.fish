# fish completion for morvi: commands, formats, options, and paths where an
# option, the file format or a list command takes one (as the bash one does).

set -l __morvi_formats binary octal decimal hex base32 base64 file ascii ansi unicode latlong

# The operands typed so far, without options and their values.
function __morvi_operands
    set -l operands
    set -l skip 0
    set -l words (commandline -opc)
    set -e words[1]
    for word in $words
        if test $skip -eq 1
            set skip 0
            continue
        end
        switch $word
            case --word-list -o --output -k --check-words
                set skip 1
            case '-*'
            case '*'
                set -a operands $word
        end
    end
    string join \n -- $operands
end

function __morvi_operand_count
    test (count (__morvi_operands)) -eq $argv[1]
end

function __morvi_wants_path
    set -l operands (__morvi_operands)
    test (count $operands) -ge 2; or return 1
    test $operands[1] = list; and return 0
    test $operands[1] = encode; and test (string lower -- $operands[2]) = file
end

complete -c morvi -f
complete -c morvi -s c -l checksum -d 'The words carry a CRC-8 checksum'
complete -c morvi -s k -l check-words -x -a '2 3 4' -d 'Encode: add 2, 3 or 4 check words that find and fix mistakes'
complete -c morvi -s q -l quiet -d 'No progress on standard error'
complete -c morvi -l word-list -r -F -d 'Read the word list from a file'
complete -c morvi -s o -l output -r -F -d 'Decode file: write the bytes to a file'
complete -c morvi -l strict -d 'Decode words exactly as the list has them'
complete -c morvi -l json -d 'One JSON object on standard output'
complete -c morvi -s h -l help -d 'Show the commands, formats and options'
complete -c morvi -l version -d 'Show the version'

complete -c morvi -n '__morvi_operand_count 0' -a 'encode decode list'
complete -c morvi -n '__morvi_operand_count 1; and not contains -- list (__morvi_operands)' -a "$__morvi_formats"
complete -c morvi -n '__morvi_operand_count 1; and contains -- decode (__morvi_operands)' -a auto -d 'The format the check words tell'
complete -c morvi -n '__morvi_operand_count 1; and contains -- list (__morvi_operands)' -a 'check convert'
complete -c morvi -n __morvi_wants_path -F
