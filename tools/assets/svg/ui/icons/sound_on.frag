    <path d="M-20,-7 L-11,-7 L1,-18 L1,18 L-11,7 L-20,7 Z" stroke-width="3" stroke-linejoin="round"/>
    <path d="M8,-8 A11,11 0 0 1 8,8" fill="none" stroke-width="4" stroke-linecap="round"/>
    <path d="M13,-15 A20,20 0 0 1 13,15" fill="none" stroke-width="4" stroke-linecap="round"/>
