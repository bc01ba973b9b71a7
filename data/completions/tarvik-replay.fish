# fish completion for tarvik-replay.
complete -c tarvik-replay -l console -d 'Standard input and output are the console'
complete -c tarvik-replay -l check -d 'Run a recorded script in a scratch copy of the folder'
complete -c tarvik-replay -s h -l help -d 'Show the help'
complete -c tarvik-replay -l version -d 'Show the version'
