    <path d="M-20,-2 L0,-20 L20,-2" fill="none" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>
    <path d="M-14,-4 L-14,18 L-4,18 L-4,6 L4,6 L4,18 L14,18 L14,-4 L0,-16 Z" stroke="none"/>
