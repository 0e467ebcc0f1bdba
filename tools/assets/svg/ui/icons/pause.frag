    <rect x="-14" y="-17" width="10" height="34" rx="3" stroke="none"/>
    <rect x="4" y="-17" width="10" height="34" rx="3" stroke="none"/>
