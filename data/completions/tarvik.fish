# fish completion for tarvik.
complete -c tarvik -l drive -x -a '(__fish_complete_directories)' -d 'The folder that is drive C:'
complete -c tarvik -l palette -r -d 'A palette to load at start'
complete -c tarvik -l recover -d 'Open the icon kept when a run ended on an error'
complete -c tarvik -l record -r -d 'Write the run as a replay script'
complete -c tarvik -l record-files -x -a '(__fish_complete_directories)' -d 'Copy the files the run opens into a folder'
complete -c tarvik -s h -l help -d 'Show the help'
complete -c tarvik -l version -d 'Show the version'
